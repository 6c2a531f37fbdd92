#pragma once
// The method names live in net/, where the web back end reads them too.
#include "net/WebRpcConstants.h"
