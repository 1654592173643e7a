// Frame threads draw every decoded picture into the video surface, scaled nearest-neighbour:
// from a decoder's 4:2:0 planes (the live view), from packed 4:2:2 (DDrawCtrl) and from 24-bit
// rows (the renderer's picture). Measured against libyuv doing the same with its own scalers
// and converters (and, for packed 4:2:2, libswscale too) on the same pictures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}
#include <libyuv.h>

#include "bench/support/BenchPairs.h"
#include "common/ui/core/GdiRenderer.h"
#include "common/ui/core/VideoGridLayout.h"
#include "platform/ddraw/Yuy2Picture.h"
#include "platform/surface/VideoSurface.h"

namespace {

// Holds a source picture's width and height and the destination's, which is always drawn at origin
// 0,0; Name builds the label used in benchmark ids and pair titles, e.g. {352, 288, 88, 72} gives
// "352x288 to 88x72".
struct Size {
    int src_w, src_h, dest_w, dest_h;
    std::string Name() const {
        return std::to_string(src_w) + "x" + std::to_string(src_h) + " to " +
               std::to_string(dest_w) + "x" + std::to_string(dest_h);
    }
};

// The cells of the 256-, 64- and 16-cell views of a 1408 x 1152 grid and a single enlarged
// cell; D1 pictures into the smallest cells too.
constexpr Size kPlanarCases[] = {
    {352, 288, 88, 72}, {352, 288, 176, 144}, {720, 576, 1280, 960}, {720, 576, 88, 72}};
// The first two packed sizes are reused for the 24-bit cases; the third, down to 88 x 72, is used
// only here.
constexpr Size kPackedCases[] = {{352, 288, 176, 144}, {720, 576, 1280, 960}, {352, 288, 88, 72}};

// Fills the buffer from a fixed-seed multiply-and-add sequence, each byte taken from bits 16 to 23
// of the state, so every run and both members of a pair draw the same content.
std::vector<uint8_t> Noise(std::size_t bytes) {
    std::vector<uint8_t> data(bytes);
    unsigned state = 12345;
    for (uint8_t& b : data) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return data;
}

// Sizes the surface exactly to the destination, so the rectangle {0, 0, dest_w, dest_h} covers it.
std::shared_ptr<CVideoSurface> SurfaceOf(const Size& s) {
    auto surface = std::make_shared<CVideoSurface>();
    surface->Resize(s.dest_w, s.dest_h);
    return surface;
}

// Keeps a 4:2:0 picture in one buffer: the luma plane, then two quarter-size chroma planes; for
// 352 x 288 that is luma of 101376 bytes, U at offset 101376 and V at 126720, 152064 bytes in all.
struct Planes {
    explicit Planes(const Size& s)
        : width(s.src_w),
          height(s.src_h),
          bytes(Noise(static_cast<std::size_t>(width) * height * 3 / 2)) {}
    const uint8_t* Y() const { return bytes.data(); }
    const uint8_t* U() const { return bytes.data() + width * height; }
    const uint8_t* V() const { return bytes.data() + width * height * 5 / 4; }
    // The luma stride is the width and each chroma stride is half of it, so rows carry no padding.
    DecodedPicture Decoded() const {
        return {Y(), U(), V(), width, width / 2, width / 2, width, height};
    }
    int width, height;
    std::vector<uint8_t> bytes;
};

// DrawPlanes' result goes to DoNotOptimize so the call is kept; TakeDirty runs inside the timed
// loop, so its cost counts for ours and not for the libyuv peer.
void OursPlanar(benchmark::State& state, Size s) {
    auto surface = SurfaceOf(s);
    CGdiRenderer renderer;
    renderer.SetDC(surface);
    const Planes picture(s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            renderer.DrawPlanes({0, 0, s.dest_w, s.dest_h}, s.src_w, s.src_h, picture.Decoded()));
        surface->TakeDirty();
    }
}

// libyuv: the planes scaled point-sampled to the cell's size, then converted into 32-bit rows.
void LibyuvPlanar(benchmark::State& state, Size s) {
    const Planes picture(s);
    // Chroma width and height round up, e.g. 88 gives 44 and 89 would give 45, matching the
    // half-size planes I420 needs for any destination size.
    const int cw = (s.dest_w + 1) / 2;
    std::vector<uint8_t> y(static_cast<std::size_t>(s.dest_w) * s.dest_h);
    std::vector<uint8_t> u(static_cast<std::size_t>(cw) * ((s.dest_h + 1) / 2));
    std::vector<uint8_t> v(u.size());
    // Output at four bytes per pixel with a stride of dest_w * 4, the 32-bit rows the surface also
    // holds.
    std::vector<uint8_t> argb(static_cast<std::size_t>(s.dest_w) * s.dest_h * 4);
    for (auto _ : state) {
        libyuv::I420Scale(picture.Y(), s.src_w, picture.U(), s.src_w / 2, picture.V(), s.src_w / 2,
                          s.src_w, s.src_h, y.data(), s.dest_w, u.data(), cw, v.data(), cw,
                          s.dest_w, s.dest_h, libyuv::kFilterNone);
        libyuv::I420ToARGB(y.data(), s.dest_w, u.data(), cw, v.data(), cw, argb.data(),
                           s.dest_w * 4, s.dest_w, s.dest_h);
        // DoNotOptimize and ClobberMemory keep the compiler from dropping conversion writes that
        // nothing reads.
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}

// The live view's 256-cell grid: 16 pictures drawn into every cell of a 1408 x 1152 surface in
// turn, as 16 recorders' streams are. The surface is larger than a core's caches, so each
// cell's rows are cold again by the time its next picture comes. Time per cell.
constexpr int kGridWidth = 1408;
constexpr int kGridHeight = 1152;
constexpr int kGridCells = 256;
// Cell n shows picture n % 16, so cells 0, 16, 32 and so on all take picture 0.
constexpr int kGridPictures = 16;

// The video rectangles of the grid's cells, as the live view lays them out.
std::vector<ScreenRect> GridCells() {
    CVideoGridLayout grid;
    grid.Init(kGridCells, kGridCells);
    // With origin 0,0 the cells' coordinates are surface coordinates, so the rectangles index both
    // our surface and the libyuv buffer directly.
    grid.ComputeCells(0, 0, kGridWidth, kGridHeight);
    std::vector<ScreenRect> cells;
    for (int i = 0; i < kGridCells; ++i) {
        const VideoCell cell = grid.Cell(i);
        cells.push_back({cell.video_x, cell.video_y, cell.video_x + cell.video_width,
                         cell.video_y + cell.video_height});
    }
    return cells;
}

std::vector<Planes> GridPictures() {
    std::vector<Planes> pictures;
    for (int i = 0; i < kGridPictures; ++i)
        pictures.emplace_back(Size{352, 288, 0, 0});
    return pictures;
}

void OursGrid(benchmark::State& state) {
    auto surface = std::make_shared<CVideoSurface>();
    surface->Resize(kGridWidth, kGridHeight);
    CGdiRenderer renderer;
    renderer.SetDC(surface);
    const std::vector<Planes> pictures = GridPictures();
    const std::vector<ScreenRect> cells = GridCells();
    for (auto _ : state) {
        for (int cell = 0; cell < kGridCells; ++cell) {
            const Planes& picture = pictures[cell % kGridPictures];
            renderer.DrawPlanes(cells[cell], picture.width, picture.height, picture.Decoded());
        }
        // TakeDirty runs once per full pass over all 256 cells, not once per cell.
        surface->TakeDirty();
    }
    // Counts items per cell, so the reported rate is cells per second rather than whole grids.
    state.SetItemsProcessed(state.iterations() * kGridCells);
}

// libyuv into the same cells of a surface as large.
void LibyuvGrid(benchmark::State& state) {
    const std::vector<Planes> pictures = GridPictures();
    // The peer's surface is 32-bit pixels: 1408 * 1152 * 4 = 6488064 bytes.
    std::vector<uint32_t> surface(static_cast<std::size_t>(kGridWidth) * kGridHeight);
    const std::vector<ScreenRect> cells = GridCells();
    // The scratch planes are sized from cell 0, and every cell is scaled to that width and height.
    const ScreenRect first = cells[0];
    const int w = first.Width();
    const int h = first.Height();
    const int cw = (w + 1) / 2;
    std::vector<uint8_t> y(static_cast<std::size_t>(w) * h);
    std::vector<uint8_t> u(static_cast<std::size_t>(cw) * ((h + 1) / 2));
    std::vector<uint8_t> v(u.size());
    for (auto _ : state) {
        for (int cell = 0; cell < kGridCells; ++cell) {
            const Planes& p = pictures[cell % kGridPictures];
            const ScreenRect& rect = cells[cell];
            libyuv::I420Scale(p.Y(), p.width, p.U(), p.width / 2, p.V(), p.width / 2, p.width,
                              p.height, y.data(), w, u.data(), cw, v.data(), cw, w, h,
                              libyuv::kFilterNone);
            // Points at the cell's top-left pixel, top times the grid width plus left; with a
            // stride of kGridWidth * 4 bytes the conversion writes only that cell's w x h area of
            // the surface.
            uint32_t* out =
                surface.data() + static_cast<std::size_t>(rect.top) * kGridWidth + rect.left;
            libyuv::I420ToARGB(y.data(), w, u.data(), cw, v.data(), cw,
                               reinterpret_cast<uint8_t*>(out), kGridWidth * 4, w, h);
        }
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGridCells);
}

void OursYuy2(benchmark::State& state, Size s) {
    auto surface = SurfaceOf(s);
    // Packed 4:2:2 takes two bytes per pixel, so 352 x 288 gives 202752 bytes.
    const auto picture = Noise(static_cast<std::size_t>(s.src_w) * s.src_h * 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DrawYuy2(*surface, {0, 0, s.dest_w, s.dest_h}, s.src_w, s.src_h, picture.data()));
        surface->TakeDirty();
    }
}

// libyuv, converting first: the whole picture to 32-bit rows, then those point-sampled.
void LibyuvYuy2ConvertFirst(benchmark::State& state, Size s) {
    const auto picture = Noise(static_cast<std::size_t>(s.src_w) * s.src_h * 2);
    std::vector<uint8_t> whole(static_cast<std::size_t>(s.src_w) * s.src_h * 4);
    std::vector<uint8_t> argb(static_cast<std::size_t>(s.dest_w) * s.dest_h * 4);
    for (auto _ : state) {
        // The conversion covers every source pixel before any scaling, so its cost follows the
        // source size even when the cell is only 88 x 72.
        libyuv::YUY2ToARGB(picture.data(), s.src_w * 2, whole.data(), s.src_w * 4, s.src_w,
                           s.src_h);
        libyuv::ARGBScale(whole.data(), s.src_w * 4, s.src_w, s.src_h, argb.data(), s.dest_w * 4,
                          s.dest_w, s.dest_h, libyuv::kFilterNone);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}

// libyuv, scaling first: the picture to planes, those point-sampled, then converted.
void LibyuvYuy2ScaleFirst(benchmark::State& state, Size s) {
    const auto picture = Noise(static_cast<std::size_t>(s.src_w) * s.src_h * 2);
    // Source chroma sizes halve by truncation; every packed case has even dimensions, so nothing
    // is lost.
    const int scw = s.src_w / 2;
    const int cw = (s.dest_w + 1) / 2;
    std::vector<uint8_t> sy(static_cast<std::size_t>(s.src_w) * s.src_h);
    std::vector<uint8_t> su(static_cast<std::size_t>(scw) * (s.src_h / 2));
    std::vector<uint8_t> sv(su.size());
    std::vector<uint8_t> y(static_cast<std::size_t>(s.dest_w) * s.dest_h);
    std::vector<uint8_t> u(static_cast<std::size_t>(cw) * ((s.dest_h + 1) / 2));
    std::vector<uint8_t> v(u.size());
    std::vector<uint8_t> argb(static_cast<std::size_t>(s.dest_w) * s.dest_h * 4);
    for (auto _ : state) {
        // The packed picture is first split into 4:2:0 planes, dropping every other chroma row,
        // and then follows the same scale-and-convert path as LibyuvPlanar.
        libyuv::YUY2ToI420(picture.data(), s.src_w * 2, sy.data(), s.src_w, su.data(), scw,
                           sv.data(), scw, s.src_w, s.src_h);
        libyuv::I420Scale(sy.data(), s.src_w, su.data(), scw, sv.data(), scw, s.src_w, s.src_h,
                          y.data(), s.dest_w, u.data(), cw, v.data(), cw, s.dest_w, s.dest_h,
                          libyuv::kFilterNone);
        libyuv::I420ToARGB(y.data(), s.dest_w, u.data(), cw, v.data(), cw, argb.data(),
                           s.dest_w * 4, s.dest_w, s.dest_h);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}

void SwscaleYuy2(benchmark::State& state, Size s) {
    // The context is built once, outside the timed loop, so only sws_scale is measured; SWS_POINT
    // selects nearest-neighbour and the BGRA output has four bytes per pixel.
    SwsContext* context = sws_getContext(s.src_w, s.src_h, AV_PIX_FMT_YUYV422, s.dest_w, s.dest_h,
                                         AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    const auto picture = Noise(static_cast<std::size_t>(s.src_w) * s.src_h * 2);
    std::vector<uint8_t> out(static_cast<std::size_t>(s.dest_w) * s.dest_h * 4);
    const uint8_t* src[] = {picture.data()};
    const int src_stride[] = {s.src_w * 2};
    uint8_t* dst[] = {out.data()};
    const int dst_stride[] = {s.dest_w * 4};
    for (auto _ : state) {
        // One packed plane goes in and one comes out, as a single slice from row 0 over all src_h
        // rows.
        benchmark::DoNotOptimize(sws_scale(context, src, src_stride, 0, s.src_h, dst, dst_stride));
    }
    // The context is freed only after the timed loop ends.
    sws_freeContext(context);
}

void OursBgr24(benchmark::State& state, Size s) {
    auto surface = SurfaceOf(s);
    CGdiRenderer renderer;
    renderer.SetDC(surface);
    // 24-bit rows take three bytes per pixel with no padding, so 352 x 288 gives 304128 bytes.
    const auto picture = Noise(static_cast<std::size_t>(s.src_w) * s.src_h * 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            renderer.Draw(0, 0, s.dest_w, s.dest_h, s.src_w, s.src_h, picture.data()));
        surface->TakeDirty();
    }
}

// libyuv has no 24-bit scaler: the whole picture to 32-bit rows, then those point-sampled.
void LibyuvBgr24(benchmark::State& state, Size s) {
    const auto picture = Noise(static_cast<std::size_t>(s.src_w) * s.src_h * 3);
    std::vector<uint8_t> whole(static_cast<std::size_t>(s.src_w) * s.src_h * 4);
    std::vector<uint8_t> argb(static_cast<std::size_t>(s.dest_w) * s.dest_h * 4);
    for (auto _ : state) {
        libyuv::RGB24ToARGB(picture.data(), s.src_w * 3, whole.data(), s.src_w * 4, s.src_w,
                            s.src_h);
        libyuv::ARGBScale(whole.data(), s.src_w * 4, s.src_w, s.src_h, argb.data(), s.dest_w * 4,
                          s.dest_w, s.dest_h, libyuv::kFilterNone);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}

// Both members share one Function type, so callers name it explicitly (Pair<Bench>) to turn two
// plain functions into the same pointer type; ids join what, name and size with slashes, e.g.
// "planes/ours/352x288 to 88x72", and AddBenchPair links the two ids under a title ending in the
// peer's name.
template <typename Function>
void Pair(const std::string& what, const std::string& ours_name, Function ours,
          const std::string& peer_name, Function peer, const Size& s) {
    const std::string ours_id = what + "/" + ours_name + "/" + s.Name();
    const std::string peer_id = what + "/" + peer_name + "/" + s.Name();
    Repeated(benchmark::RegisterBenchmark(ours_id.c_str(), ours, s))->Unit(benchmark::kMicrosecond);
    Repeated(benchmark::RegisterBenchmark(peer_id.c_str(), peer, s))->Unit(benchmark::kMicrosecond);
    AddBenchPair(what + " " + s.Name() + " vs " + peer_name, ours_id, peer_id);
}

// Runs during static initialisation, before main, so every benchmark and pair is registered before
// the runner lists them; the bool exists only to trigger the lambda.
const bool kRegistered = [] {
    using Bench = void (*)(benchmark::State&, Size);
    for (const Size& s : kPlanarCases) {
        Pair<Bench>("planes", "ours", OursPlanar, "libyuv", LibyuvPlanar, s);
    }
    // Ours is registered once per size and paired with each of the three peers, so each size gets
    // three pairs that share one ours id.
    for (const Size& s : kPackedCases) {
        const std::string ours = "yuy2/ours/" + s.Name();
        Repeated(benchmark::RegisterBenchmark(ours.c_str(), OursYuy2, s))
            ->Unit(benchmark::kMicrosecond);
        const struct {
            const char* name;
            Bench peer;
        } peers[] = {{"libyuv convert first", LibyuvYuy2ConvertFirst},
                     {"libyuv scale first", LibyuvYuy2ScaleFirst},
                     {"swscale", SwscaleYuy2}};
        for (const auto& peer : peers) {
            const std::string id = std::string("yuy2/") + peer.name + "/" + s.Name();
            Repeated(benchmark::RegisterBenchmark(id.c_str(), peer.peer, s))
                ->Unit(benchmark::kMicrosecond);
            AddBenchPair("yuy2 " + s.Name() + " vs " + peer.name, ours, id);
        }
    }
    // The 24-bit cases use only the first two packed sizes: 352x288 to 176x144 and 720x576 to
    // 1280x960.
    for (const Size& s : {kPackedCases[0], kPackedCases[1]}) {
        Pair<Bench>("bgr24", "ours", OursBgr24, "libyuv", LibyuvBgr24, s);
    }
    // The grid benchmarks take no Size and are registered under literal ids, which must match the
    // strings given to AddBenchPair below.
    Repeated(benchmark::RegisterBenchmark("grid/ours/352x288 into 256 cells", OursGrid))
        ->Unit(benchmark::kMicrosecond);
    Repeated(benchmark::RegisterBenchmark("grid/libyuv/352x288 into 256 cells", LibyuvGrid))
        ->Unit(benchmark::kMicrosecond);
    AddBenchPair("planes 352x288 into the 256 cells of a grid vs libyuv",
                 "grid/ours/352x288 into 256 cells", "grid/libyuv/352x288 into 256 cells");
    return true;
}();

}  // namespace
