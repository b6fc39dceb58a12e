#pragma once
// Internal to the data layer: the SQL dialect of every statement and the
// status wrapper every call of Firebird's interface goes through.

#include "platform/db/Database.h"

#include <firebird/Interface.h>

namespace db::detail {

constexpr unsigned kDialect = 3;

// A status wrapper that throws FbException (translated into db::Error by
// its caller).
struct Status {
    Firebird::IStatus* raw = Database::master()->getStatus();
    Firebird::ThrowStatusWrapper wrapper{raw};
    Status() = default;
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    ~Status() { raw->dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper; }
};

} // namespace db::detail
