/*
 * Reads a sound bank's JSON text into a BankDescription, or into a message about the first thing
 * found wrong. ParseBank walks the top-level lists, and ReadList runs one reader function per
 * element. The readers replace names with AudioIdOf hashes, so references between items are plain
 * ids, and whether their targets exist is not checked here. Readers report a problem by throwing,
 * which abandons the bank built so far; ParseBank turns BankError and JSON exceptions into the
 * returned text. Curve::At evaluates the curves that ReadCurve has sorted.
 */
#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/codec/json.h"

namespace ashen::audio {
namespace {

using codec::Json;

// A description that does not follow the format; caught at the edge of ParseBank.
struct BankError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The words a bank may use for fade curves. Lookup matches them exactly, so "Linear" is refused,
// although names hashed by AudioIdOf ignore ASCII case.
constexpr std::pair<std::string_view, FadeCurve> kCurves[] = {
    {"linear", FadeCurve::Linear},           {"sine", FadeCurve::Sine},     {"exponential", FadeCurve::Exponential},
    {"logarithmic", FadeCurve::Logarithmic}, {"s_curve", FadeCurve::SCurve}, {"constant", FadeCurve::Constant},
};

constexpr std::pair<std::string_view, ActionDescription::Kind> kActions[] = {
    {"play", ActionDescription::Kind::Play},
    {"stop", ActionDescription::Kind::Stop},
    {"pause", ActionDescription::Kind::Pause},
    {"resume", ActionDescription::Kind::Resume},
    {"stop_all", ActionDescription::Kind::StopAll},
    {"set_switch", ActionDescription::Kind::SetSwitch},
    {"set_state", ActionDescription::Kind::SetState},
    {"set_parameter", ActionDescription::Kind::SetParameter},
};

constexpr std::pair<std::string_view, ContainerKind> kContainers[] = {
    {"random", ContainerKind::Random}, {"sequence", ContainerKind::Sequence}, {"switch", ContainerKind::Switch}};

template <typename T, std::size_t N>
T Lookup(const std::pair<std::string_view, T> (&table)[N], const std::string& word, std::string_view what) {
  for (const auto& [name, value] : table) {
    if (name == word) return value;
  }
  throw BankError("unknown " + std::string(what) + " \"" + word + "\"");
}

// Reads a string that must be present and not empty. A value of another type throws the JSON
// library's own exception, which ParseBank reports separately from BankError.
std::string RequiredName(const Json& item, const char* key) {
  if (!item.contains(key)) throw BankError(std::string("missing \"") + key + "\"");
  std::string name = item.at(key).get<std::string>();
  if (name.empty()) throw BankError(std::string("empty \"") + key + "\"");
  return name;
}

// A count (plays, milliseconds): a whole number from 0 to 2^31 - 1.
std::uint32_t CountOf(const Json& item, const char* key, std::uint32_t fallback) {
  // Reading as a signed 64-bit value keeps -1 negative, so the range check sees it; read as
  // unsigned 32-bit it would turn into 4294967295.
  const auto value = item.value(key, static_cast<std::int64_t>(fallback));
  if (value < 0 || value > 0x7FFFFFFF) throw BankError(std::string("\"") + key + "\" is out of range");
  return static_cast<std::uint32_t>(value);
}

// An absent key gives kInvalidId, but a key that is present with an empty name is still an error.
AudioId OptionalId(const Json& item, const char* key) {
  return item.contains(key) ? AudioIdOf(RequiredName(item, key)) : kInvalidId;
}

const Json& ListOf(const Json& item, const char* key) {
  // Static because the function returns a reference: an absent list needs an empty one that
  // outlives the call.
  static const Json kEmpty = Json::array();
  if (!item.contains(key)) return kEmpty;
  const Json& list = item.at(key);
  if (!list.is_array()) throw BankError(std::string("\"") + key + "\" is not a list");
  return list;
}

// Keeps the order of the JSON list. T has to be named by the caller, as it cannot be deduced from
// the arguments, and a throw from read drops the elements gathered so far.
template <typename T, typename Read>
std::vector<T> ReadList(const Json& item, const char* key, Read read) {
  std::vector<T> out;
  for (const Json& element : ListOf(item, key)) out.push_back(read(element));
  return out;
}

Curve ReadCurve(const Json& item) {
  Curve curve;
  for (const Json& point : ListOf(item, "curve")) {
    if (!point.is_array() || point.size() != 2) throw BankError("a curve point is not [x, y]");
    curve.points.emplace_back(point.at(0).get<float>(), point.at(1).get<float>());
  }
  if (curve.points.empty()) throw BankError("a curve without points");
  // Curve::At searches by x and needs ascending points, so a bank may list them in any order.
  // Pairs compare by x and then y, which puts the lower of two points at the same x first.
  std::sort(curve.points.begin(), curve.points.end());
  return curve;
}

ParameterBinding ReadBinding(const Json& item) {
  const std::string target = item.value("target", "volume");
  // The target is checked here so that the choice below can treat whatever is not "pitch" as
  // volume.
  if (target != "volume" && target != "pitch") throw BankError("unknown parameter target \"" + target + "\"");
  return {AudioIdOf(RequiredName(item, "name")), target == "pitch" ? ParameterTarget::Pitch : ParameterTarget::Volume,
          ReadCurve(item)};
}

BusDescription ReadBus(const Json& item) {
  BusDescription bus;
  bus.name = RequiredName(item, "name");
  bus.id = AudioIdOf(bus.name);
  // Stays kInvalidId for a bus that names no parent. The parent may appear later in the list,
  // since just its id is stored.
  bus.parent = OptionalId(item, "parent");
  bus.volumeDb = item.value("volume_db", 0.0f);
  bus.backgroundMusic = item.value("background_music", false);
  bus.parameters = ReadList<ParameterBinding>(item, "parameters", ReadBinding);
  return bus;
}

GroupDescription ReadGroup(const Json& item) {
  GroupDescription group;
  group.name = RequiredName(item, "name");
  group.id = AudioIdOf(group.name);
  for (const Json& value : ListOf(item, "values")) group.values.push_back(AudioIdOf(value.get<std::string>()));
  if (group.values.empty()) throw BankError("group \"" + group.name + "\" without values");
  // Without a "default" the group starts at its first listed value, which is why the empty list is
  // refused beforehand.
  group.initial = item.contains("default") ? AudioIdOf(RequiredName(item, "default")) : group.values.front();
  // Ids are compared, not spellings, so a default of "Day" matches a listed "day".
  if (std::find(group.values.begin(), group.values.end(), group.initial) == group.values.end()) {
    throw BankError("group \"" + group.name + "\" starts at a value it does not have");
  }
  return group;
}

GameParameterDescription ReadGameParameter(const Json& item) {
  GameParameterDescription parameter;
  parameter.name = RequiredName(item, "name");
  parameter.id = AudioIdOf(parameter.name);
  parameter.min = item.value("min", 0.0f);
  parameter.max = item.value("max", 100.0f);
  parameter.initial = item.value("default", parameter.min);
  // Written as a negated <= so that a NaN bound would fail too. Equal bounds are accepted.
  if (!(parameter.min <= parameter.max)) throw BankError("game parameter \"" + parameter.name + "\" with min above max");
  return parameter;
}

AttenuationDescription ReadAttenuation(const Json& item) {
  return {AudioIdOf(RequiredName(item, "name")), ReadCurve(item)};
}

// Media files are named relative to the bank's folder and never leave it.
MediaDescription ReadMedia(const Json& item) {
  MediaDescription media{RequiredName(item, "name"), RequiredName(item, "file"), item.value("voice", false)};
  const std::filesystem::path file(media.file);
  // The test is on whole path components: "take..2.wav" passes, while "sub/../hit.wav" is refused
  // even though it would resolve inside the folder.
  const bool escapes = std::any_of(file.begin(), file.end(), [](const auto& part) { return part == ".."; });
  if (file.is_absolute() || escapes) throw BankError("media file \"" + media.file + "\" is outside the bank's folder");
  return media;
}

MarkerDescription ReadMarker(const Json& item) {
  MarkerDescription marker{item.at("at_ms").get<double>(), RequiredName(item, "label")};
  // A marker at exactly 0 is accepted; the negated comparison also refuses NaN.
  if (!(marker.atMs >= 0.0)) throw BankError("a marker before the start");
  return marker;
}

StateVolume ReadStateVolume(const Json& item) {
  return {AudioIdOf(RequiredName(item, "group")), AudioIdOf(RequiredName(item, "state")), item.value("volume_db", 0.0f)};
}

SoundDescription ReadSound(const Json& item) {
  SoundDescription sound;
  sound.name = RequiredName(item, "name");
  sound.id = AudioIdOf(sound.name);
  sound.media = RequiredName(item, "media");
  sound.bus = OptionalId(item, "bus");
  sound.volumeDb = item.value("volume_db", 0.0f);
  sound.pitchCents = item.value("pitch_cents", 0.0f);
  // Plays once unless told otherwise. 0 is let through, the value MixerCommand::plays uses for
  // looping until stopped.
  sound.plays = CountOf(item, "plays", 1);
  sound.positioned = item.value("positioned", false);
  sound.attenuation = OptionalId(item, "attenuation");
  sound.parameters = ReadList<ParameterBinding>(item, "parameters", ReadBinding);
  sound.states = ReadList<StateVolume>(item, "states", ReadStateVolume);
  sound.markers = ReadList<MarkerDescription>(item, "markers", ReadMarker);
  // Mixer::ReportMarkers walks its markers forward and stops at the first one still ahead, so
  // times must ascend: with 500 ms listed before 100 ms, the earlier marker would wait for the
  // later one. Markers with equal times may end up in either order.
  std::sort(sound.markers.begin(), sound.markers.end(),
            [](const MarkerDescription& a, const MarkerDescription& b) { return a.atMs < b.atMs; });
  return sound;
}

ContainerDescription ReadContainer(const Json& item) {
  ContainerDescription container;
  container.name = RequiredName(item, "name");
  container.id = AudioIdOf(container.name);
  container.kind = Lookup(kContainers, RequiredName(item, "type"), "container type");
  for (const Json& child : ListOf(item, "children")) container.children.push_back(AudioIdOf(child.get<std::string>()));
  // Random and sequence containers need children and are finished here, so group, cases and
  // default are not read for them. A switch container may leave "children" out, as it chooses
  // through its cases.
  if (container.kind != ContainerKind::Switch) {
    if (container.children.empty()) throw BankError("container \"" + container.name + "\" without children");
    return container;
  }
  // When both keys are present "state_group" wins; when neither is, RequiredName reports
  // "switch_group" as missing.
  container.byState = item.contains("state_group");
  container.group = AudioIdOf(RequiredName(item, container.byState ? "state_group" : "switch_group"));
  if (item.contains("cases")) {
    // Each key is a switch or state value and its string names the child for it: {"grass":
    // "step_grass"} stores the pair of both ids. Leaving out "cases" is allowed and gives an empty
    // list.
    for (const auto& [value, child] : item.at("cases").items()) {
      container.cases.emplace_back(AudioIdOf(value), AudioIdOf(child.get<std::string>()));
    }
  }
  container.fallback = OptionalId(item, "default");
  return container;
}

ActionDescription ReadAction(const Json& item) {
  using Kind = ActionDescription::Kind;
  ActionDescription action;
  action.kind = Lookup(kActions, RequiredName(item, "type"), "action");
  // Fade and curve are read before the kind is looked at, so an unknown curve word rejects the
  // bank even on an action such as set_switch. Without them the action has no fade time and a
  // linear curve.
  action.fadeMs = CountOf(item, "fade_ms", 0);
  action.curve = Lookup(kCurves, item.value("curve", std::string("linear")), "curve");
  switch (action.kind) {
    case Kind::Play:
    case Kind::Stop:
    case Kind::Pause:
    case Kind::Resume:
      action.target = AudioIdOf(RequiredName(item, "target"));
      break;
    case Kind::StopAll:
      break;
    case Kind::SetSwitch:
    case Kind::SetState:
      action.group = AudioIdOf(RequiredName(item, "group"));
      action.value = AudioIdOf(RequiredName(item, "value"));
      break;
    case Kind::SetParameter:
      // For set_parameter the group field carries the game parameter's id and number its new
      // value, while target and value keep their defaults.
      action.group = AudioIdOf(RequiredName(item, "name"));
      action.number = item.at("value").get<float>();
      break;
  }
  return action;
}

EventDescription ReadEvent(const Json& item) {
  EventDescription event;
  event.name = RequiredName(item, "name");
  event.id = AudioIdOf(event.name);
  event.actions = ReadList<ActionDescription>(item, "actions", ReadAction);
  return event;
}

}  // namespace

float Curve::At(float x) const {
  if (points.empty()) return 0.0f;
  // The curve is flat outside its points. These two returns also guarantee that the search below
  // lands strictly inside the list, so both *after and *(after - 1) exist.
  if (x <= points.front().first) return points.front().second;
  if (x >= points.back().first) return points.back().second;
  const auto after = std::upper_bound(points.begin(), points.end(), x,
                                      [](float value, const auto& point) { return value < point.first; });
  const auto& [x1, y1] = *after;
  const auto& [x0, y0] = *(after - 1);
  // Linear between neighbours: with points (0, 0) and (10, -20), x = 2.5 gives 0 + -20 * 2.5 / 10
  // = -5. Two inner points sharing an x make a step, and at that x the later, higher one applies,
  // because upper_bound skips past both.
  return x1 == x0 ? y1 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

BankParse ParseBank(std::string_view text) {
  const std::optional<Json> document = codec::ParseJson(text);
  // Text that does not parse and a root that is not an object are refused before the try block, so
  // the readers can look up keys on root.
  if (!document) return std::string("the bank is not valid JSON");
  if (!document->is_object()) return std::string("the bank is not a JSON object");
  try {
    const Json& root = *document;
    BankDescription bank;
    bank.name = RequiredName(root, "name");
    bank.buses = ReadList<BusDescription>(root, "buses", ReadBus);
    bank.switchGroups = ReadList<GroupDescription>(root, "switch_groups", ReadGroup);
    bank.stateGroups = ReadList<GroupDescription>(root, "state_groups", ReadGroup);
    bank.gameParameters = ReadList<GameParameterDescription>(root, "game_parameters", ReadGameParameter);
    bank.attenuations = ReadList<AttenuationDescription>(root, "attenuations", ReadAttenuation);
    bank.media = ReadList<MediaDescription>(root, "media", ReadMedia);
    bank.sounds = ReadList<SoundDescription>(root, "sounds", ReadSound);
    bank.containers = ReadList<ContainerDescription>(root, "containers", ReadContainer);
    bank.events = ReadList<EventDescription>(root, "events", ReadEvent);
    return bank;
  } catch (const BankError& failure) {
    return std::string(failure.what());
  } catch (const codec::Json::exception& failure) {
    return "a field of the wrong type: " + std::string(failure.what());
  }
}

}  // namespace ashen::audio
