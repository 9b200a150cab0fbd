#pragma once

#include <string>

namespace turfswap::server {

// A well-formed request that the server refuses: the error the client is
// told and the reason, in words. The backend and the room service throw one
// from deep inside a call and answer it where the call came in
// (Backend::Guard, RoomService::Received); `Error` is what each of them
// answers with, a BackendErrorKind (HTTP status and short name) for the
// backend and the "code" of an "error" event for the room service.
template <class Error>
struct Refusal {
    Error error;
    std::string reason;
};

}  // namespace turfswap::server
