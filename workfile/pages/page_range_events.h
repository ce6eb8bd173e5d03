#pragma once
// Who hears that a page took a new range: after a resize (RANGE,
// PAGERESIZE, a longer or shorter page) has moved the page's objects to the
// new range, the listener is told. The window layer installs one that tells
// each open window on the page, so that a window whose object the page does
// not list (and so did not move) can follow it. Without a listener nobody
// is told.

namespace tamrix {

class vsample;
class workfile;

using PageRangeListener = void (*)(workfile& page, const vsample& oldRange);

// Installs the listener (null: none); the one before.
PageRangeListener installPageRangeListener(PageRangeListener listener);

}  // namespace tamrix
