#pragma once
// The user record lives in net/, where the web back end writes it too.
#include "net/UserPojo.h"
