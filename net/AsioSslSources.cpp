// Boost.Asio's TLS code, once for the whole program; only programs that speak TLS link it in.
#include <boost/asio/ssl/impl/src.hpp>
