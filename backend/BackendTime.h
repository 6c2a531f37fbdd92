#pragma once
// Times as the back end writes them, always in UTC.
#include <cstdint>
#include <string>

class BackendTime {
public:
    // "2023-11-14 22:13:20": the form of the bonus times (`CurrentDate`, `UpComingRedeemOn`) and
    // of `CreateDate`, which a default date parser reads.
    static std::string DateText(int64_t seconds);
    // "Tue, 14 Nov 2023 22:13:20 +0000": a mail's Date header (RFC 5322).
    static std::string MailDate(int64_t seconds);
};
