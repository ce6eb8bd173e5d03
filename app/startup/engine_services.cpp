#include "app/startup/engine_services.h"

#include "matrix/storage/temp_stack_allocator.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_state.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {

void installEngineServices() {
  (void)installRndGenFactory(createRndGen);
  (void)installScratchStackMaker(makeThreadStackAllocator);
}

}  // namespace tamrix
