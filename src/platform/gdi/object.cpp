/*
 * Owns the registered GDI objects in one map keyed by their address, which doubles as the handle.
 * A handle is looked up there before it is followed, and erasing its entry frees the object. Stock
 * requests are passed on to the maker for their kind.
 */
#include "platform/gdi/object.h"

#include <unordered_map>

#include "platform/gdi/dc.h"
#include "platform/report.h"

namespace {
std::unordered_map<const GdiObject*, std::unique_ptr<GdiObject>>& Registry() {
  static std::unordered_map<const GdiObject*, std::unique_ptr<GdiObject>> objects;
  return objects;
}

template <class T>
T* As(HGDIOBJ h, GdiKind kind) {
  // Liveness is tested before kind, because reading kind follows the pointer and a stale handle
  // may point at freed memory.
  if (!h || !IsLiveObject(h) || h->kind != kind) return nullptr;
  return static_cast<T*>(h);
}
}  // namespace

namespace {
size_t created = 0;
}

size_t ObjectsCreated() { return created; }
// Stock objects count too once made: the first request for the black pen raises both counters by
// one, later requests neither.
size_t LiveObjectCount() { return Registry().size(); }

GdiObject* RegisterObject(std::unique_ptr<GdiObject> object) {
  ++created;
  GdiObject* handle = object.get();
  Registry().emplace(handle, std::move(object));
  return handle;
}

bool IsLiveObject(const GdiObject* object) { return object && Registry().count(object) != 0; }

// The map holds the owning pointer, so this runs the destructor; an unregistered address is left
// alone.
void DestroyObject(GdiObject* object) { Registry().erase(object); }

PenObject* AsPen(HGDIOBJ h) { return As<PenObject>(h, GdiKind::Pen); }
BrushObject* AsBrush(HGDIOBJ h) { return As<BrushObject>(h, GdiKind::Brush); }
FontObject* AsFont(HGDIOBJ h) { return As<FontObject>(h, GdiKind::Font); }
PaletteObject* AsPalette(HGDIOBJ h) { return As<PaletteObject>(h, GdiKind::Palette); }

HGDIOBJ GetStockObject(int object) {
  switch (object) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      return StockPen(object);
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      return StockBrush(object);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
      return StockFont(object);
    case DEFAULT_PALETTE:
      return StockPalette();
    default:
      ReportFailure("GetStockObject", "stock object %d is not available", object);
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!IsLiveObject(object)) {
    ReportFailure("DeleteObject", "%p is not a live object", static_cast<void*>(object));
    return FALSE;
  }
  // Reports success but keeps the object, since the stock makers hold on to their pointers and
  // hand them out again.
  if (object->stock) return TRUE;
  // Refused rather than leaving a context holding a dangling object.
  if (IsSelectedAnywhere(object)) {
    ReportFailure("DeleteObject", "refused, the object is still selected in a device context");
    return FALSE;
  }
  // The table keeps showing the colours; only the link to the palette goes.
  if (TheDisplay().realisedPalette == object) TheDisplay().realisedPalette = nullptr;
  // The palette link has to be cleared by now: a later palette allocated at the same address would
  // compare equal in AnimatePalette and change the screen unrealised.
  DestroyObject(object);
  return TRUE;
}
