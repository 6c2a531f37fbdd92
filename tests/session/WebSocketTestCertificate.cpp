/*
 * Builds a P-256 key and a certificate signed with that same key in memory, then writes both as
 * PEM. The fields and extensions are filled in before signing, because the signature covers them,
 * and no file is opened until signing has succeeded.
 */
#include "tests/session/WebSocketTestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Makes the OpenSSL free function part of the type, so the pointer needs no deleter argument and
// early returns release the object.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension made here is still freed here; -1 appends it.
bool AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// The file is closed even when the write failed, and a failing fclose counts as failure because
// buffered data may only reach the disk then.
bool WritePem(const std::string& path, const std::function<int(FILE*)>& write) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = write(file) == 1;
    return std::fclose(file) == 0 && written;
}
}  // namespace

bool WebSocketTestCertificate::Write(const std::string& certificateFile, const std::string& keyFile) {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate) return false;
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    // This pointer belongs to the certificate and must not be freed. The common name has to be in
    // place before the name is copied to the issuer, or the two would differ.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    if (!AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        return false;
    }
    return WritePem(certificateFile, [&](FILE* file) { return PEM_write_X509(file, certificate.get()); }) &&
           WritePem(keyFile, [&](FILE* file) {
               // With no cipher or passphrase given, the key is written unencrypted.
               return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
           });
}
