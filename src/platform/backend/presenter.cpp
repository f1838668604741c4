#include "platform/backend/presenter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The entries a tile really shows, found when it is converted anyway.
EntrySet EntriesOf(const Surface& surface, int x0, int y0, int width, int height) {
  alignas(16) uint8_t seen[256];
  std::memset(seen, 0, sizeof seen);
  for (int y = y0; y < y0 + height; ++y) {
    const uint8_t* row = surface.Row(y) + x0;
    for (int x = 0; x < width; ++x) seen[row[x]] = 0xFF;
  }
  EntrySet entries;
#if defined(__SSE2__)
  for (int k = 0; k < 16; ++k) {
    const int bits = _mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(seen) + k));
    entries.bits[k / 4] |= uint64_t(uint16_t(bits)) << (16 * (k % 4));
  }
#else
  for (int i = 0; i < 256; ++i)
    if (seen[i]) entries.Add(uint8_t(i));
#endif
  return entries;
}

bool SameBuffer(const PixelBuffer& a, const PixelBuffer& b) {
  return a.pixels == b.pixels && a.width == b.width && a.height == b.height &&
         a.pitch == b.pitch && a.bytesPerPixel == b.bytesPerPixel;
}

}  // namespace

void Presenter::ConvertTile(Surface& surface, int tile, const PixelBuffer& target, bool retake) {
  const int x0 = (tile % surface.TilesAcross()) * Surface::TileWidth;
  const int y0 = (tile / surface.TilesAcross()) * Surface::TileHeight;
  const int width = std::min(Surface::TileWidth, areaWidth_ - x0);
  const int height = std::min(Surface::TileHeight, areaHeight_ - y0);
  for (int y = y0; y < y0 + height && width > 0; ++y)
    ConvertRow(surface.Row(y) + x0, width, shown_,
               target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0) * target.bytesPerPixel,
               target.bytesPerPixel);
  if (retake)
    surface.TileTaken(tile, EntriesOf(surface, x0, y0,
                                      std::min(Surface::TileWidth, surface.Width() - x0),
                                      std::min(Surface::TileHeight, surface.Height() - y0)));
  converted_[tile] = 1;
  ++counts_.tilesConverted;
}

const std::vector<PushRect>& Presenter::Present(Surface& surface, const PixelLookup& current,
                                                const PixelBuffer& target, double now) {
  rects_.clear();
  ++counts_.presentations;
  const bool full = full_ || !SameBuffer(target, last_);
  wasFull_ = full;
  areaWidth_ = std::min(target.width, surface.Width());
  areaHeight_ = std::min(target.height, surface.Height());
  const int tiles = surface.TilesAcross() * surface.TilesDown();

  if (full) {
    full_ = false;
    last_ = target;
    shown_ = current;
    lastColour_ = now;
    colourWaiting_ = false;
    ++counts_.full;
    ConvertIndexed(surface, shown_, areaWidth_, areaHeight_, target.pixels, target.pitch,
                   target.bytesPerPixel);
    for (int t = 0; t < tiles; ++t) {
      const int x0 = (t % surface.TilesAcross()) * Surface::TileWidth;
      const int y0 = (t / surface.TilesAcross()) * Surface::TileHeight;
      surface.TileTaken(t, EntriesOf(surface, x0, y0,
                                     std::min(Surface::TileWidth, surface.Width() - x0),
                                     std::min(Surface::TileHeight, surface.Height() - y0)));
    }
    surface.ChangesTaken();
    counts_.tilesConverted += tiles;
    if (target.width > 0 && target.height > 0) rects_.push_back({0, 0, target.width, target.height});
    counts_.pixelsPushed += int64_t(target.width) * target.height;
    return rects_;
  }

  // Colour changes wait for their turn, then are all taken at once.
  EntrySet recoloured;
  colourWaiting_ = false;
  if (current != shown_) {
    if (now + refresh_ / 2 >= lastColour_ + ColourLag) {
      for (int i = 0; i < 256; ++i)
        if (current[i] != shown_[i]) recoloured.Add(uint8_t(i));
      shown_ = current;
      lastColour_ = now;
      ++counts_.colourUpdates;
    } else {
      colourWaiting_ = true;
    }
  }
  const bool recolour = !recoloured.Empty();
  if (!surface.AnyChanged() && !recolour) return rects_;

  converted_.assign(size_t(tiles), 0);
  for (int t = 0; t < tiles; ++t) {
    const bool drawn = surface.TileChanged(t);
    if (drawn || (recolour && surface.TileEntries(t).Meets(recoloured)))
      ConvertTile(surface, t, target, drawn);
  }
  FinishConversion();
  surface.ChangesTaken();
  CollectRects(surface);
  return rects_;
}

void Presenter::CollectRects(const Surface& surface) {
  // Runs of converted tiles along each tile row; a run exactly below one of the
  // row above extends that rectangle downwards.
  struct Run {
    int first, last;  // tiles, both included
    size_t rect;
  };
  std::vector<Run> above, here;
  const int across = surface.TilesAcross();
  for (int ty = 0; ty < surface.TilesDown(); ++ty) {
    here.clear();
    const uint8_t* row = converted_.data() + size_t(ty) * across;
    const int y = ty * Surface::TileHeight;
    const int height = std::min(Surface::TileHeight, areaHeight_ - y);
    for (int tx = 0; tx < across; ++tx) {
      if (!row[tx]) continue;
      const int first = tx;
      while (tx + 1 < across && row[tx + 1]) ++tx;
      const int x = first * Surface::TileWidth;
      const int width = std::min((tx + 1) * Surface::TileWidth, areaWidth_) - x;
      if (width <= 0 || height <= 0) continue;
      auto match = std::find_if(above.begin(), above.end(),
                                [&](const Run& r) { return r.first == first && r.last == tx; });
      if (match != above.end()) {
        rects_[match->rect].height += height;
        here.push_back({first, tx, match->rect});
      } else {
        rects_.push_back({x, y, width, height});
        here.push_back({first, tx, rects_.size() - 1});
      }
    }
    std::swap(above, here);
  }
  for (const PushRect& r : rects_) counts_.pixelsPushed += int64_t(r.width) * r.height;
}
