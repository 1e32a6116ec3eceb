#include "platform/bundle/codecs/timeline_asset_codec.h"

#include <bit>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/byte_writer.h"

namespace ashen::bundle {
namespace {

using timeline::ClipField;
using timeline::TimelineClip;
using timeline::TimelineDefinition;
using timeline::TimelineOutput;
using timeline::TimelineTrack;

enum class ValueKind : std::uint8_t { Number = 0, Text = 1, Vector = 2 };
constexpr std::uint8_t kLastTrackKind = static_cast<std::uint8_t>(timeline::TrackKind::Custom);
constexpr std::uint8_t kLastWrapMode = static_cast<std::uint8_t>(timeline::WrapMode::None);

class Writer {
 public:
  void Number(double value) { out_.U64(std::bit_cast<std::uint64_t>(value)); }
  void Text(std::string_view text) {
    if (text.size() > TimelineAssetCodec::kMaxTextLength) throw BundleDataError("a text is too long: " + std::string(text.substr(0, 40)));
    out_.U16(static_cast<std::uint16_t>(text.size()));
    out_.String(text);
  }
  void Count(std::size_t count, std::size_t limit, int bytes, const char* what) {
    if (count > limit) throw BundleDataError(std::string("too many ") + what);
    bytes == 1 ? out_.U8(static_cast<std::uint8_t>(count))
               : bytes == 2 ? out_.U16(static_cast<std::uint16_t>(count)) : out_.U32(static_cast<std::uint32_t>(count));
  }
  ByteWriter& raw() { return out_; }

 private:
  ByteWriter out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes) {}
  double Number() { return std::bit_cast<double>(in_.U64()); }
  std::string Text() {
    const std::size_t length = in_.U16();
    if (length > TimelineAssetCodec::kMaxTextLength) throw BundleDataError("a text is longer than the limit");
    return in_.String(length);
  }
  std::size_t Count(std::size_t limit, int bytes, const char* what) {
    const std::size_t count = bytes == 1 ? in_.U8() : bytes == 2 ? in_.U16() : in_.U32();
    if (count > limit) throw BundleDataError(std::string("too many ") + what);
    return count;
  }
  std::uint8_t Enum(std::uint8_t last, const char* what) {
    const std::uint8_t value = in_.U8();
    if (value > last) throw BundleDataError(std::string("unknown ") + what);
    return value;
  }
  ByteReader& raw() { return in_; }

 private:
  ByteReader in_;
};

void writeField(Writer& out, const ClipField& field) {
  out.Text(field.key);
  if (const auto* number = std::get_if<double>(&field.value)) {
    out.raw().U8(static_cast<std::uint8_t>(ValueKind::Number));
    out.Number(*number);
  } else if (const auto* text = std::get_if<std::string>(&field.value)) {
    out.raw().U8(static_cast<std::uint8_t>(ValueKind::Text));
    out.Text(*text);
  } else {
    const auto& vector = std::get<glm::vec3>(field.value);
    out.raw().U8(static_cast<std::uint8_t>(ValueKind::Vector));
    for (int i = 0; i < 3; ++i) out.Number(vector[i]);
  }
}

ClipField readField(Reader& in) {
  ClipField field{in.Text(), 0.0};
  switch (static_cast<ValueKind>(in.Enum(static_cast<std::uint8_t>(ValueKind::Vector), "field kind"))) {
    case ValueKind::Number: field.value = in.Number(); break;
    case ValueKind::Text: field.value = in.Text(); break;
    case ValueKind::Vector: {
      glm::vec3 vector;
      for (int i = 0; i < 3; ++i) vector[i] = static_cast<float>(in.Number());
      field.value = vector;
      break;
    }
  }
  return field;
}

void writeClip(Writer& out, const TimelineClip& clip) {
  out.Text(clip.name);
  out.Text(clip.assetType);
  out.Number(clip.start);
  out.Number(clip.duration);
  out.Count(clip.fields.all().size(), TimelineAssetCodec::kMaxFieldsPerClip, 1, "fields");
  for (const auto& field : clip.fields.all()) writeField(out, field);
}

TimelineClip readClip(Reader& in) {
  TimelineClip clip;
  clip.name = in.Text();
  clip.assetType = in.Text();
  clip.start = in.Number();
  clip.duration = in.Number();
  std::vector<ClipField> fields(in.Count(TimelineAssetCodec::kMaxFieldsPerClip, 1, "fields"));
  for (auto& field : fields) field = readField(in);
  clip.fields = timeline::ClipFields(std::move(fields));
  return clip;
}

}  // namespace

std::vector<std::uint8_t> TimelineAssetCodec::Encode(const TimelineDefinition& definition) {
  Writer out;
  out.Number(definition.duration);
  out.raw().U8(static_cast<std::uint8_t>(definition.wrapMode));
  out.Count(definition.tracks.size(), kMaxTracks, 2, "tracks");
  for (const auto& track : definition.tracks) {
    out.Text(track.name);
    out.raw().U8(static_cast<std::uint8_t>(track.kind));
    out.Count(track.clips.size(), kMaxClipsPerTrack, 4, "clips");
    for (const auto& clip : track.clips) writeClip(out, clip);
  }
  out.Count(definition.outputs.size(), kMaxOutputs, 2, "outputs");
  for (const auto& output : definition.outputs) {
    out.Text(output.streamName);
    out.raw().U32(static_cast<std::uint32_t>(output.sourceTrack));
  }
  return out.raw().Take();
}

std::shared_ptr<timeline::TimelineAsset> TimelineAssetCodec::Decode(std::string name,
                                                                    std::span<const std::uint8_t> payload) {
  Reader in(payload);
  TimelineDefinition definition;
  definition.duration = in.Number();
  definition.wrapMode = static_cast<timeline::WrapMode>(in.Enum(kLastWrapMode, "wrap mode"));
  definition.tracks.resize(in.Count(kMaxTracks, 2, "tracks"));
  for (auto& track : definition.tracks) {
    track.name = in.Text();
    track.kind = static_cast<timeline::TrackKind>(in.Enum(kLastTrackKind, "track kind"));
    const std::size_t clips = in.Count(kMaxClipsPerTrack, 4, "clips");
    // Each clip takes at least its two texts' lengths, two numbers and a field count.
    if (clips > in.raw().remaining() / 21) throw BundleDataError("more clips than the payload holds");
    track.clips.reserve(clips);
    for (std::size_t c = 0; c < clips; ++c) track.clips.push_back(readClip(in));
  }
  definition.outputs.resize(in.Count(kMaxOutputs, 2, "outputs"));
  for (auto& output : definition.outputs) {
    output.streamName = in.Text();
    output.sourceTrack = static_cast<std::int32_t>(in.raw().U32());
  }
  if (in.raw().remaining() != 0) throw BundleDataError("bytes after the timeline");
  return std::make_shared<timeline::TimelineAsset>(name, timeline::Validated(name, std::move(definition)));
}

}  // namespace ashen::bundle
