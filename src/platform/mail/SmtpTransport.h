#pragma once
// Sends a message through an SMTP server over plain SMTP (no TLS, no authentication),
// the way the installations' relay servers expect it. The result says whether the server
// took the message, or why not; the only exception is data::InsideTransactionError, for a
// send attempted while a transaction is open on the main connection.

#include "platform/mail/MailMessage.h"

namespace smtp {

// "host", "host:port", "[v6-address]:port" or a bare IPv6 address; the port defaults to
// defaultPort. False when the text is not a usable server name.
bool parseServer(const QString& text, int defaultPort, ServerConfig* config);

SendResult send(const Message& message, const ServerConfig& server);

}  // namespace smtp
