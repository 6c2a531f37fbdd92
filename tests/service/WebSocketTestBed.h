#pragma once
// The service suite's test bed over real WebSocket connections: a host behind a WebSocketServer on
// 127.0.0.1 (a free port), reached through WebSocketChannel.
#include "tests/service/ServiceTestBed.h"

TestBedKind WebSocketTestBed();
