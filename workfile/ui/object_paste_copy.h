#pragma once
// The paste of objects between pages as the windowed program does it: each
// object is copied through COPY; a series whose pages' observations do not
// meet one to one first goes through the paste-special dialog, whose
// choices become COPY's conversion or match-merge options ("OK to All"
// keeps them for the rest, "Cancel" skips one, "Cancel All" stops). A
// series pasted as link between pages of one workfile becomes a link series
// instead, computed once when made; an object of its name is replaced only
// as the replace question allows ("All" holds for the rest of the paste).

namespace tamrix {

void installCopyObjectPaste();

}  // namespace tamrix
