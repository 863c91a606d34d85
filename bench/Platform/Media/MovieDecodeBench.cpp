// A movie decoded through the platform's movie decoder (demux, decode and
// conversion to the displayed X8R8G8B8 800x600) beside a plain
// libavformat/libavcodec/libswscale loop doing the same in the same run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "Platform/Media/MovieDecoder.h"
#include "fixtures/MovieWriter.h"

namespace {

constexpr int kShownWidth = 800;
constexpr int kShownHeight = 600;

// Four seconds of 640x480 MPEG-1 with MP2 sound in an MPEG program stream.
const std::string& MoviePath()
{
    // The static's initialiser runs on the first call alone, so both benchmarks decode one file,
    // written once per process.
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "hoshizue-bench-mv0001.bin").string();
        WriteMovie(file, MovieSpec{.frames = 100, .width = 640, .height = 480});
        return file;
    }();
    return path;
}

// Reports time per frame: kIsRate divides the count by the elapsed seconds and kInvert turns the
// quotient over. 1,000 frames in 2 seconds give 0.002. The count must therefore be the total over
// all iterations, not that of one.
void PerFrame(benchmark::State& state, int64_t frames)
{
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MovieDecodePlatform(benchmark::State& state)
{
    int64_t frames = 0;
    for (auto _ : state) {
        std::unique_ptr<MovieDecoder> decoder;
        if (FAILED(MovieDecoder::Open(MoviePath(), false, decoder))) {
            state.SkipWithError("the movie does not open");
            return;
        }
        // The size is set before decoding so that the conversion matches the 800x600 target of the
        // plain loop.
        decoder->SetOutputSize(kShownWidth, kShownHeight);
        frames += decoder->DecodeAll();
    }
    PerFrame(state, frames);
}
BENCHMARK(BM_MovieDecodePlatform)->Unit(benchmark::kMillisecond);

void BM_MovieDecodePlainFfmpeg(benchmark::State& state)
{
    int64_t frames = 0;
    // Allocated outside the timed loop and overwritten by each frame, so the plain loop's time
    // holds no allocation of the 1,920,000-byte picture.
    std::vector<uint32_t> pixels(static_cast<size_t>(kShownWidth) * kShownHeight);
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, MoviePath().c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0) {
            state.SkipWithError("the movie does not open");
            return;
        }
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* const codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[index]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* scaler = nullptr;
        // BGRA is a packed format, so one plane and one stride are enough: 800 pixels of 4 bytes
        // make 3,200 bytes a row. On a little-endian machine these bytes are X8R8G8B8.
        uint8_t* const planes[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
        const int strides[1] = {kShownWidth * 4};
        while (av_read_frame(format, packet) >= 0) {
            // Sound packets are read but not decoded here, and a packet the decoder refuses is
            // passed over.
            if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) {
                // One packet may yield no frame or several, so frames are taken until the decoder
                // returns a negative code, which here usually means that it wants more input.
                while (avcodec_receive_frame(context, frame) >= 0) {
                    // Creates the scaler on the first frame, when the pointer is null, and hands
                    // the same one back while sizes and formats stay equal.
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                                  static_cast<AVPixelFormat>(frame->format), kShownWidth,
                                                  kShownHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                                  nullptr);
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    av_frame_unref(frame);
                    ++frames;
                }
            }
            // Outside the condition on purpose: av_read_frame gives a reference for skipped
            // packets too, and each has to be dropped before the next read.
            av_packet_unref(packet);
        }
        // Accepts null, which the scaler still is if no frame came out.
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    PerFrame(state, frames);
}
BENCHMARK(BM_MovieDecodePlainFfmpeg)->Unit(benchmark::kMillisecond);

}  // namespace
