#pragma once
// The image server's answer to a picture upload, written by the back end and read by the client.
#include <string>

#include "engine/json/JsonRecord.h"

struct ReturnedDBData {
    std::string userId;
    std::string image;  // the address of the stored picture
    JSON_RECORD(ReturnedDBData, userId, image)
};

struct ReturnFromDB {
    bool success = false;
    std::string message;
    ReturnedDBData data;
    JSON_RECORD(ReturnFromDB, success, message, data)
};
