#pragma once
// The service suite's test bed with the host's rooms and sockets on three worker threads, as
// poker-service runs with --threads 3: real WebSocket connections on 127.0.0.1, and the rooms'
// clock is the suite's manual one.
#include "tests/service/ServiceTestBed.h"

TestBedKind ThreadedTestBed();
