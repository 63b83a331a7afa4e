/*
 * Encodes 24-bit RGB pixels as a PNG through the Windows Imaging Component and hands the finished
 * bytes to a sink. encodePng checks the picture, starts COM and makes a growable memory stream.
 * encodeInMemory builds the encoder on that stream and writes one converted row at a time.
 * encodePng then locks the stream's memory and passes its used length to the sink in one call.
 * Held and ComScope release on every return path, so each failure just returns a message.
 */
#include "platform/png_encoder.h"

#include <objbase.h>
#include <wincodec.h>

#include <vector>

namespace visor {

namespace {

// Releases a COM interface at the end of its scope.
template <typename Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  // For a creating call's out-parameter; use it only while empty, since a pointer already held
  // would be overwritten without Release.
  Interface** out() { return &pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for this thread for as long as the encoding takes, when no one has
// started it in another mode already.
class ComScope {
 public:
  // S_FALSE (already started in this mode) counts as success and gets its matching CoUninitialize;
  // RPC_E_CHANGED_MODE does not, so COM is left alone.
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// The PNG is made in memory, then handed over: the encoder seeks in what
// it writes.
std::string encodeInMemory(const RgbPixels& image, IStream* memory) {
  Held<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.out())))) {
    return "the Windows Imaging Component is not available";
  }
  Held<IWICStream> stream;
  Held<IWICBitmapEncoder> encoder;
  Held<IWICBitmapFrameEncode> frame;
  Held<IPropertyBag2> options;
  if (FAILED(factory->CreateStream(stream.out())) || FAILED(stream->InitializeFromIStream(memory)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.out(), options.out())) || FAILED(frame->Initialize(options.get())) ||
      FAILED(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)))) {
    return "the PNG encoder could not be set up";
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // The encoder may answer with the nearest format it supports; any other would make the rows
  // written below the wrong size.
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR) {
    return "the PNG encoder does not take 24-bit pixels";
  }
  // The component's order of channels is blue, green, red.
  const auto stride = static_cast<std::size_t>(image.width) * 3;
  std::vector<BYTE> row(stride);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* source = image.data + static_cast<std::size_t>(y) * stride;
    for (std::size_t x = 0; x < stride; x += 3) {
      // Swaps the first and third byte of each pixel: RGB 10,20,30 becomes 30,20,10.
      row[x] = source[x + 2];
      row[x + 1] = source[x + 1];
      row[x + 2] = source[x];
    }
    // One row per call, the stride serving as both row pitch and buffer size.
    if (FAILED(frame->WritePixels(1, static_cast<UINT>(stride), static_cast<UINT>(stride), row.data()))) {
      return "the PNG encoder failed";
    }
  }
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return "the PNG encoder failed";
  return "";
}

}  // namespace

std::string encodePng(const RgbPixels& image, const ByteSink& sink) {
  if (image.width <= 0 || image.height <= 0 || image.data == nullptr) return "the picture is empty";
  const ComScope com;
  // Declared after com, so it is released first, while COM is still initialized.
  Held<IStream> memory;
  // TRUE: releasing the stream frees its memory, so the block read below lives only as long as
  // memory does.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.out()))) return "out of memory";
  if (std::string failure = encodeInMemory(image, memory.get()); !failure.empty()) return failure;

  STATSTG facts{};
  HGLOBAL block = nullptr;
  // The stream's size, not the block's: the block may be larger than what was written.
  if (FAILED(memory->Stat(&facts, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(memory.get(), &block))) {
    return "the PNG encoder's output could not be read";
  }
  const void* bytes = GlobalLock(block);
  if (bytes == nullptr) return "the PNG encoder's output could not be read";
  const bool taken = sink(static_cast<const unsigned char*>(bytes), static_cast<std::size_t>(facts.cbSize.QuadPart));
  GlobalUnlock(block);
  return taken ? "" : "the picture's bytes could not be written";
}

}  // namespace visor
