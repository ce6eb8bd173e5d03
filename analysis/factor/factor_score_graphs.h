#pragma once
// The line graph of a factor object's score series, which the graph
// subsystem builds: one member per factor over the score sample. The
// scores are temporaries, so the request carries their values.

#include <string>
#include <vector>

namespace tamrix {

class sample;
class viewObject;

struct ScoreLineGraphRequest {
  std::vector<std::vector<double>> columns;  // over the page's observations
  std::vector<std::string> legends;
  std::string title;
  sample* graphSample = nullptr;
};
using ScoreLineGraphBuilder = viewObject* (*)(const ScoreLineGraphRequest& request);
ScoreLineGraphBuilder installScoreLineGraphBuilder(ScoreLineGraphBuilder builder);
// Error 400 until the graph subsystem has installed its builder.
viewObject* buildScoreLineGraph(const ScoreLineGraphRequest& request);

}  // namespace tamrix
