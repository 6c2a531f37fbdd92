#pragma once
// The picture picker in memory: a pick waits until the test answers it, and the answer arrives in
// the next Poll(), like the desktop picker's.
#include <optional>
#include <vector>

#include "engine/platform/PicturePicker.h"

class FakePicturePicker : public PicturePicker {
public:
    void Pick(const PicturePickRequest& request, Done done) override;
    void Poll() override;

    // Every request, in order.
    const std::vector<PicturePickRequest>& Requests() const { return requests_; }
    bool Open() const { return static_cast<bool>(done_); }
    // Answers the open pick; false when none is open.
    bool Answer(PicturePickAnswer answer);

private:
    std::vector<PicturePickRequest> requests_;
    Done done_;
    std::optional<PicturePickAnswer> ready_;
};
