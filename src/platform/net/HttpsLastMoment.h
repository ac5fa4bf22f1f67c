#pragma once
// The last moment of an HTTPS request (HttpsRequest::lastMoment), as libcurl's pre-request hook
// takes it. Used by HttpsClient.cpp; declared apart so that its decisions can be checked alone.

#include "platform/net/HttpsClient.h"

#include <QtGlobal>

namespace net::detail {

// The request's last moment, asked by libcurl once the connection stands and before it writes
// the request: its decision (HttpsRequest::lastMoment), if any, is taken, and that the request
// may go out is noted. Its header's line in the header list is written over in place: libcurl
// reads the list only as it writes the request. libcurl may ask again within one request (a
// request it sends once more on a new connection, as HTTP/2 does after a refused stream): once
// let go, the request stays let go, since its first sending may have reached the peer.
struct LastMoment {
    const HttpsRequest* request = nullptr;
    char* line = nullptr;   // the header's line in the list, or none
    qsizetype room = 0;     // the bytes that line holds, its closing NUL included
    bool withheld = false;  // held back before anything of the request was let go
    bool released = false;  // the request was let go: from here on any byte of it may be out
};

// libcurl's CURLOPT_PREREQFUNCTION, its data a LastMoment.
int decideAtLastMoment(void* data, char*, char*, int, int);

}  // namespace net::detail
