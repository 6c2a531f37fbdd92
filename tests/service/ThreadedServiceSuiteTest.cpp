// The whole service suite again, with the rooms and sockets on worker threads.
#include "tests/service/ServiceSuite.h"
#include "tests/service/ThreadedTestBed.h"

INSTANTIATE_TEST_SUITE_P(Threaded, ServiceSuite, testing::Values(ThreadedTestBed()),
                         [](const testing::TestParamInfo<TestBedKind>& info) { return info.param.Name; });
