// The whole service suite again, over real WebSocket connections on 127.0.0.1.
#include "tests/service/ServiceSuite.h"
#include "tests/service/WebSocketTestBed.h"

INSTANTIATE_TEST_SUITE_P(WebSocket, ServiceSuite, testing::Values(WebSocketTestBed()),
                         [](const testing::TestParamInfo<TestBedKind>& info) { return info.param.Name; });
