#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace visor {

// Named duplex byte-stream pipes that live inside this process: no other
// process can see, open or squat on a name.
struct PipeEnd;
using PipeHandle = PipeEnd*;

struct PipeParameters {
  std::uint32_t maxInstances = 1;
  std::uint32_t outputBufferSize = 255;  // server to client
  std::uint32_t inputBufferSize = 255;   // client to server
};

// Server end of a new instance; nullptr when the name is not a pipe name
// ("\\.\pipe\..."), the parameters are unusable or all instances exist.
PipeHandle createNamedPipe(std::string_view name, const PipeParameters& parameters);
// Client end; nullptr when no instance of that name waits for a client.
PipeHandle openNamedPipe(std::string_view name);
// True once a client has opened this instance (also before the call).
bool connectNamedPipe(PipeHandle server, std::uint32_t timeoutMs);

inline constexpr long pipeTimedOut = 0;
inline constexpr long pipeBroken = -1;
// Up to `capacity` bytes, waiting at most `timeoutMs` for the first one:
// the count read, pipeTimedOut, or pipeBroken once the other end is gone
// and everything it sent has been read.
long readPipe(PipeHandle end, void* buffer, std::size_t capacity, std::uint32_t timeoutMs);
// Writes all bytes, waiting while the buffer is full; false when the other
// end is gone.
bool writePipe(PipeHandle end, const void* data, std::size_t size);
// Ends the server's connection: the client then finds the pipe broken.
void disconnectNamedPipe(PipeHandle server);
void closePipe(PipeHandle end);

}  // namespace visor
