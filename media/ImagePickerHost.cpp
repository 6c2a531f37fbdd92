/*
 * Keeps the static pointer through which the upload finds its host.
 */
#include "media/ImagePickerHost.h"

ImagePickerHost* ImagePickerHost::current_ = nullptr;

ImagePickerHost::ImagePickerHost() { current_ = this; }

ImagePickerHost::~ImagePickerHost() {
    // An older host going away must not clear a newer one.
    if (current_ == this) current_ = nullptr;
}
