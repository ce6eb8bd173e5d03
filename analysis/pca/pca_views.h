#pragma once
// The principal components views and procedures ("PCOMP", "MAKEPCOMP") of
// groups and matrices and the eigen view ("EIGEN") of symmetric matrices,
// reached through the view-entry table.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class EigenAnalysis;
class Table;

void registerPrincipalComponentsEntries();
// The eigenvalue rows (and with vectors the eigenvectors) of the first k
// eigenvalues from row r, as the components summary shows them; the next
// free row. Factor analysis shows its eigenvalues the same way.
int32_t writeEigenvalueRows(const EigenAnalysis& e, int32_t k, Table& t, int32_t r, const std::vector<std::string>& names,
                            bool withVectors);

}  // namespace tamrix
