#pragma once
// Pages made as they go: a layout's pieces are made and measured on a pool's
// workers a few pieces ahead of the caller, keeping the layouts of the texts
// the pages will draw, placed in order on the caller's
// thread, and each page is handed on as soon as it is placed. Only the pieces
// in flight and the page being filled are held, whatever the thread's length.
//
// Placement happens in piece order on one thread, and a piece is a pure
// function of its number, so the pages do not depend on the number of
// workers. A pool without workers makes each piece on the caller's thread.

#include <functional>

#include "core/base/Control.h"
#include "core/base/WorkerPool.h"
#include "core/pdf/LayoutPieces.h"
#include "core/pdf/Paginator.h"

namespace quirewell::PageFlow {

using OnPage = std::function<void(Paginator::Page&& page)>;

// Places every piece and hands each page to `onPage`; reports the fraction of
// the pieces placed through the control. A stop is seen within one piece's
// placement or one page; it ends the run with `Stopped`, as does a stop asked
// by `onPage`. Any other exception of a piece or of `onPage` comes out too.
void run(const LayoutPieces& pieces, const Paginator& paginator, WorkerPool& pool, const Control& control,
         const OnPage& onPage);

}  // namespace quirewell::PageFlow
