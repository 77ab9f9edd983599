#pragma once
// One painter per print layout: each takes the cards one at a time and starts the pages it
// needs on the surface. Made once the surface has begun; the first page is already started.

#include "printing/PageSurface.h"
#include "printing/PrintLayouts.h"
#include "printing/PrintedCards.h"

#include <memory>

namespace quiddex {

class LayoutPainter {
public:
    virtual ~LayoutPainter() = default;
    virtual void paint(const PrintedCard& card) = 0;
};

std::unique_ptr<LayoutPainter> layoutPainterFor(PageSurface& surface, const PrintOptions& options);

}  // namespace quiddex
