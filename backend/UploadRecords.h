#pragma once
// The answer of the profile-picture upload as the client reads it: `success`, `message`, and the
// stored picture's address in `data`. Member names are the JSON keys.
#include <string>

#include "engine/json/JsonRecord.h"

struct UploadRecords {
    struct ReturnedDBData {
        std::string userId;
        std::string image;
        JSON_RECORD(ReturnedDBData, userId, image)
    };

    struct ReturnFromDB {
        bool success = false;
        std::string message;
        ReturnedDBData data;
        JSON_RECORD(ReturnFromDB, success, message, data)
    };
};
