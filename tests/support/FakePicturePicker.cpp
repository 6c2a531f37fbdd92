/*
 * Carries one pick at a time from Pick() through Answer() to Poll(), which runs the callback.
 */
#include "tests/support/FakePicturePicker.h"

void FakePicturePicker::Pick(const PicturePickRequest& request, Done done) {
    requests_.push_back(request);
    done_ = std::move(done);
}

bool FakePicturePicker::Answer(PicturePickAnswer answer) {
    if (!done_ || ready_) return false;
    ready_ = std::move(answer);
    return true;
}

void FakePicturePicker::Poll() {
    if (!ready_) return;
    PicturePickAnswer answer = std::move(*ready_);
    ready_.reset();
    // Both slots are emptied before the call, so the callback can start another pick.
    Done done = std::move(done_);
    done_ = nullptr;
    done(answer);
}
