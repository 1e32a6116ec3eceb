// Seeds of the skeleton reader: a figure with every kind of key, bones listed children first, and
// the faults the reader refuses.
#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {

Seeds SkeletonReaderSeeds(const SeedInputs&) {
  return {
      {"figure", BytesOf(R"({"bones":[{"name":"arm","parent":"torso","x":0.6,"y":0.8,"length":1.2},
        {"name":"torso","parent":"root","scaleX":1,"scaleY":1},{"name":"root"}],
        "attachments":{"torso":{"region":"red","width":1,"height":2},
                       "arm":{"region":"blue","x":0.6,"rotation":5,"width":1.2,"height":0.3}},
        "slots":[{"name":"torso","bone":"torso","attachment":"torso","color":[1,0.5,0.5,1]},
                 {"name":"arm","bone":"arm","attachment":"arm"}],
        "animations":{"wave":{"bones":{"arm":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}],
                                              "translate":[{"time":0.5,"x":0.1,"y":0}],
                                              "scale":[{"time":0,"x":1,"y":1},{"time":1,"x":2,"y":1}]}},
                              "slots":{"arm":{"color":[{"time":0,"color":[0,0,1,1]},{"time":1,"color":[0,0,1,0]}]}}}}})")},
      {"cycle", BytesOf(R"({"bones":[{"name":"a","parent":"b"},{"name":"b","parent":"a"}]})")},
      {"missing_parent", BytesOf(R"({"bones":[{"name":"a","parent":"ghost"}]})")},
      {"keys_out_of_order",
       BytesOf(R"({"bones":[{"name":"a"}],"animations":{"m":{"bones":{"a":{"rotate":[{"time":1},{"time":0}]}}}}})")},
  };
}

}  // namespace ashen::fuzzseeds
