#pragma once
// The principal components views and procedures ("PCOMP", "MAKEPCOMP") of
// groups and matrices and the eigen view ("EIGEN") of symmetric matrices,
// reached through the view-entry table.

namespace tamrix {

void registerPrincipalComponentsEntries();

}  // namespace tamrix
