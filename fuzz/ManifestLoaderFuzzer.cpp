// The manifest loader over arbitrary file bytes: the manifest parser reads
// any text as the general JSON parser does, whole or in pieces, whatever the
// manifest file holds the store starts without crashing, a manifest that it
// cannot read as an object is kept aside with all its bytes, and a manifest
// that it saves afterwards loads back with the same keys.

#include "FuzzStore.h"
#include "ManifestInPieces.h"
#include "ManifestParser.h"
#include "StoragePaths.h"

#include "ui-runtime/JSON.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using ui::ScriptValue;

ScriptValue listKeys(FuzzStore& fuzz) {
  return fuzz.run(
      [](KeyValueStorage& store, const ui::Respond& respond) { store.listKeys(respond); });
}

std::set<std::string> keySet(const ScriptValue& keys) {
  return std::set<std::string>(keys.begin(), keys.end());
}

std::string describe(const std::optional<ManifestTable>& manifest) {
  if (!manifest) {
    return "no manifest";
  }
  platform::PlatformError error;
  return manifest->toJSON(error).value_or("a manifest that cannot be written");
}

// The piece parser reads a text, whole or cut in pieces of `pieceSize`
// bytes, as the general parser does, or leaves it to that parser.
void compareParsers(const std::string& text, std::size_t pieceSize) {
  platform::PlatformError ignored;
  std::optional<ScriptValue> value = ui::parseJSON(text, ignored);
  std::optional<ManifestTable> general = value ? ManifestTable::fromJSON(*value) : std::nullopt;
  std::optional<platform::PlatformError> error;
  std::optional<ManifestTable> manifest = ManifestParser::parse(text, error);
  if (general != manifest || error.has_value() != !value) {
    fuzzFailure("the manifest parser reads " + describe(manifest) + ", the JSON parser " +
                describe(general));
  }
  std::optional<ManifestTable> whole =
      parseManifestInPieces(text, std::max(text.size(), std::size_t(1)));
  std::optional<ManifestTable> inPieces = parseManifestInPieces(text, pieceSize);
  if (inPieces != whole || (whole && whole != general)) {
    fuzzFailure("the piece parser reads " + describe(inPieces) + " in pieces of " +
                std::to_string(pieceSize) + " bytes, " + describe(whole) + " whole");
  }
}

// Checks that each manifest the store put aside holds `text`, and removes it,
// so that the kept files do not pile up over the run.
void takeKeptManifests(const std::string& text) {
  for (const auto& entry :
       std::filesystem::directory_iterator(StoragePaths::storageFolderPath(""))) {
    if (!entry.path().filename().string().starts_with("damaged-manifest-")) {
      continue;
    }
    std::stringstream kept;
    kept << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    if (kept.str() != text) {
      fuzzFailure(
          "a damaged manifest was kept as " +
          ScriptValue(kept.str()).dump(-1, ' ', false, ScriptValue::error_handler_t::replace));
    }
    std::filesystem::remove(entry.path());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  compareParsers(text, 1 + (size == 0 ? 0 : data[size / 2] % 16));

  FuzzStore& fuzz = FuzzStore::shared();
  listKeys(fuzz); // makes the storage directory
  std::ofstream(StoragePaths::manifestFilePath(), std::ios::binary | std::ios::trunc) << text;
  fuzz.reopen();

  ScriptValue listed = listKeys(fuzz);
  takeKeptManifests(text);
  if (!listed[0].is_null()) {
    return 0; // unreadable or not UTF-8: the set-up fails and the file stays
  }
  ScriptValue keys = listed[1];
  ScriptValue read = fuzz.run(
      [&](KeyValueStorage& store, const ui::Respond& respond) { store.getSeveral(keys, respond); });
  if (read[1].size() != keys.size()) {
    fuzzFailure("getSeveral answered " + std::to_string(read[1].size()) + " pairs for " +
                std::to_string(keys.size()) + " keys");
  }
  fuzz.run([](KeyValueStorage& store, const ui::Respond& respond) {
    store.setSeveral(ScriptValue::parse(R"([["fuzz-saved", "1"]])"), respond);
  });
  std::set<std::string> saved = keySet(listKeys(fuzz)[1]);
  fuzz.reopen();
  ScriptValue reloaded = listKeys(fuzz);
  if (!reloaded[0].is_null() || keySet(reloaded[1]) != saved) {
    fuzzFailure("the saved manifest loads back as " + reloaded.dump());
  }
  return 0;
}
