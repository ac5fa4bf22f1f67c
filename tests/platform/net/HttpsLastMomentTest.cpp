// The last moment of an HTTPS request as libcurl's pre-request hook takes it, also when libcurl
// asks it more than once within one request (a request sent once more on a new connection).

#include "platform/net/HttpsLastMoment.h"

#include <curl/curl.h>

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// The hook asked once for each answer of the request's lastMoment, in turn: whether the request
// counts as let go (any byte of it may be out) and as held back (nothing of it went out).
TEST(HttpsLastMomentTest, ARequestLetGoStaysLetGoWhenTheHookIsAskedAgain) {
    const struct {
        const char* name;
        std::vector<bool> answers;  // true: the last moment gives a value; false: nothing is to be sent
        std::vector<int> returned;
        bool released;
        bool withheld;
    } cases[] = {
        {"let go once", {true}, {CURL_PREREQFUNC_OK}, true, false},
        {"held back", {false}, {CURL_PREREQFUNC_ABORT}, false, true},
        {"let go, then let go again", {true, true}, {CURL_PREREQFUNC_OK, CURL_PREREQFUNC_OK}, true, false},
        {"let go, then refused on the second sending", {true, false}, {CURL_PREREQFUNC_OK, CURL_PREREQFUNC_ABORT}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t asked = 0;
        net::HttpsRequest request;
        request.lastMoment = [&]() -> std::optional<QByteArray> {
            const bool give = c.answers.at(asked++);
            return give ? std::optional<QByteArray>(QByteArray("12")) : std::nullopt;
        };
        net::detail::LastMoment moment{&request};
        std::vector<int> returned;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            returned.push_back(net::detail::decideAtLastMoment(&moment, nullptr, nullptr, 0, 0));
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(moment.released, c.released);
        EXPECT_EQ(moment.withheld, c.withheld);
    }
}

}  // namespace
