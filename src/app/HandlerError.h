#pragma once

#include "files/IoError.h"

#include <QString>

#include <exception>
#include <new>
#include <optional>

// Runs a handler's work and gives the message of the error that ended it, for
// the error box; no exception leaves a handler into the event loop.
template <typename Work>
std::optional<QString> errorOfHandler(Work&& work)
{
    try {
        work();
    } catch (const IoError& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return outOfMemoryText();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}
