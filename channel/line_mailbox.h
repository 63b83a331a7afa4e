#pragma once

#include <cstddef>
#include <cstdint>

namespace visor {

// The line channel: a mailbox shared by the generator thread (client end)
// and the main thread (server end), which take turns. The client posts one
// line, the server takes it and acknowledges it, and only then may the
// client post the next, so the mailbox never holds more than one line or
// one acknowledgement. Instances live inside this process only, at most two
// at a time.
struct MailboxEnd;

// The mailbox holds one whole line: no line may be longer, "\n" included.
inline constexpr std::size_t maxLineBytes = 47;

// nullptr when both instances exist.
MailboxEnd* createServerEnd();
// nullptr when no instance waits for a client.
MailboxEnd* openClientEnd();
// True once a client has opened this instance (also before the call).
bool awaitClient(MailboxEnd* server, std::uint32_t timeoutMs);

// False when the server end is gone or the line is longer than the mailbox.
bool postLine(MailboxEnd* client, const char* text, std::size_t length);
// Waits for the acknowledgement of the line posted; false when the server
// end went away without it.
bool awaitAcknowledgement(MailboxEnd* client);

inline constexpr long lineTimedOut = 0;
inline constexpr long channelBroken = -1;
// Copies the posted line into `buffer` and returns its length; lineTimedOut
// after `timeoutMs` without one; channelBroken once the client end is gone
// and its last line taken.
long awaitLine(MailboxEnd* server, char* buffer, std::uint32_t timeoutMs);
// Releases the client's last line; the client may post the next.
void acknowledge(MailboxEnd* server);

// Ends the server's side: the client then finds the channel broken.
void disconnectClient(MailboxEnd* server);
void closeEnd(MailboxEnd* end);

}  // namespace visor
