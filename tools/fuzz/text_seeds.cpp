// Seeds of the text parsers: the gate's answers to the update check, in the shapes the update
// check tests script the local gate with, and UI package descriptions.
#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {

Seeds CheckAnswerSeeds(const SeedInputs&) {
  return {
      {"hot_update", BytesOf(R"({"UpdateType":3,"target":"1.3.1712000000","isWhiteDevice":"false"})")},
      {"every_member",
       BytesOf(R"({"UpdateType":1,"target":"1.2.1712000000","isWhiteDevice":"true","race":"2","serverId":17,)"
               R"("server":"s1.example","preDownload":"1","country":"JP"})")},
      {"type_as_text", BytesOf(R"({"UpdateType":"zero","target":"1.2.3","isWhiteDevice":"false"})")},
      {"without_target", BytesOf(R"({"UpdateType":0,"isWhiteDevice":"false"})")},
      {"without_white_device", BytesOf(R"({"UpdateType":0,"target":"1.2.3"})")},
      {"not_an_object", BytesOf(R"([{"UpdateType":0}])")},
  };
}

// The client's built-in package, and a small one whose items take every object type and refer
// to each other.
Seeds PackageDescriptionSeeds(const SeedInputs& inputs) {
  return {
      {"builtin_hot_update", ReadFile(inputs.builtinPackage)},
      {"every_type", BytesOf(R"({"name":"Bag","id":"p1","items":[
        {"id":"a","name":"Main","type":"component","width":750,"height":1334,
         "controllers":[{"name":"tab","pages":["all","gear"],"selected":1}],
         "children":[{"name":"_title","type":"text","text":"Bag","x":10,"y":20,"visible":false},
                     {"name":"_ok","src":"b","title":"Use"},{"name":"_rich","type":"richText"},
                     {"name":"_load","type":"loader"},{"name":"_spine","type":"loader3D"},
                     {"name":"_bar","src":"c"},{"name":"_g","type":"graph"},{"name":"_grp","type":"group"}]},
        {"id":"b","name":"Button","type":"button","title":"OK","width":80,"height":30},
        {"id":"c","name":"Bar","type":"progressBar","max":100,"children":[{"name":"_fx","type":"component"}]},
        {"id":"d","name":"Icon","type":"image"}]})")},
      {"atlas_and_text_format", BytesOf(R"({"name":"Shop","id":"s1","atlases":["atlas0","atlas1"],"items":[
        {"id":"f","name":"frame","type":"image","atlas":"atlas1","rect":[0,0,6,6],"scale9":[2,2,2,2]},
        {"id":"w","name":"Window","type":"component","width":300,"height":140,"children":[
          {"name":"_icon","type":"loader","url":"ui://s1f","width":100,"height":60},
          {"name":"_title","type":"text","text":"Shop \u5546\u5e97","font":"Title","fontSize":32,
           "color":"#ffffffcc","bold":true,"autoSize":"shrink"}]}]})")},
  };
}

}  // namespace ashen::fuzzseeds
