/*
 * Converts between the object layer of a Tiled map's JSON and the MapObjects structure of portals,
 * signs and encounter regions. Reading goes from ReadObjectLayer to one ObjectReader per JSON
 * object, which finds the type, checks shape, place and properties, and appends the result or
 * throws ToolError naming the object. ObjectLayerJson goes the other way and shares the property
 * names and pixel sizes with the reader, so what one side writes the other must accept. Columns go
 * with x and rows with y, scaled by kTileSide. PortalSectionLines turns the portals into lines of
 * text.
 */
#include "tools/tiled/tiled_objects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "game/shell/game_state.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/quoted_text.h"

namespace velmor::tools {
namespace {

using Json = nlohmann::ordered_json;

// The reader and ObjectLayerJson both use these names. Properties refuses a name it does not know,
// so renaming one makes maps saved with the old name unreadable.
constexpr const char* kTargetProperty = "target";
constexpr const char* kDirectiveProperty = "directive";

// A portal may stand one step past each edge, as an exit over it.
constexpr int kFirstPortalRow = -1;
// Cell indices start at 0, so kMapRows is already one past the last row. With 12 rows and 20
// columns a portal may have row -1 to 12 and column -1 to 20.
constexpr int kLastPortalRow = kMapRows;
constexpr int kFirstPortalColumn = -1;
constexpr int kLastPortalColumn = kMapColumns;

// The JSON library makes an object of a braced list when each entry is a pair that starts with a
// string, so this is one object with three keys, not a list of lists.
Json TextProperty(const char* name, const std::string& value) {
  return {{"name", name}, {"type", "string"}, {"value", value}};
}

constexpr const char* kSpeechProperty = "speech";
constexpr const char* kTextProperty = "text";
constexpr const char* kSectionProperty = "encounters";
// The map area the game rolls encounters on: every cell.
constexpr int kMapWidth = kMapColumns * kTileSide;
// For 20x12 cells of 16 pixels the area is 320x192.
constexpr int kMapHeight = kMapRows * kTileSide;

// Reads one JSON object of the layer. It keeps a reference to that object, which must outlive the
// reader, and each check that fails leaves through Refuse.
class ObjectReader {
 public:
  // Builds the label that error messages carry, such as: object 7 "door". A missing or non-integer
  // id shows as "?", and an empty or missing name is left out.
  ObjectReader(const Json& object, const std::string& source) : object_(object) {
    const auto id = object.find("id");
    const auto name = object.find("name");
    const std::string idText =
        id != object.end() && id->is_number_integer() ? std::to_string(id->get<long long>()) : "?";
    const std::string nameText = name != object.end() && name->is_string()
                                     ? name->get_ref<const std::string&>()
                                     : std::string();
    name_ = "object " + idText + (nameText.empty() ? "" : " \"" + Quoted(nameText) + "\"");
    prefix_ = source + ": " + name_ + ": ";
  }

  // The object is fully read before push_back runs, so a refused one leaves `objects` as it was.
  void ReadInto(MapObjects* objects) const {
    const std::string type = Type();
    if (type == kPortalType) {
      objects->portals.push_back(Portal());
    } else if (type == kSignType) {
      objects->signs.push_back(Sign());
    } else if (type == kEncountersType) {
      // No positions are compared here: Region accepts only a rectangle that covers the whole map,
      // so two regions overlap in any case. This also keeps the list at one region at most.
      if (!objects->regions.empty()) {
        Refuse("overlaps " + objects->regions.front().name +
               ", an encounter region too; the game has one table of encounters for a whole map");
      }
      objects->regions.push_back(Region());
    } else {
      Refuse(
          (type.empty() ? std::string("has no type") : "is of the type \"" + Quoted(type) + "\"") +
          "; the layer \"" + kObjectLayerName + "\" holds portals, signs and encounter " +
          "regions, of the types \"" + kPortalType + "\", \"" + kSignType + "\" and \"" +
          kEncountersType + "\" (Tiled: the object's Class or Type)");
    }
  }

 private:
  struct Cell {
    int row;
    int column;
  };
  struct Box {
    double x, y, width, height;
  };

  // Being noreturn, it lets the checks below run straight on to code that relies on what they
  // tested.
  [[noreturn]] void Refuse(const std::string& why) const { throw ToolError(prefix_ + why); }

  PortalObject Portal() const {
    const Cell cell =
        OneCell("a portal", kFirstPortalRow, kLastPortalRow, kFirstPortalColumn, kLastPortalColumn);
    const std::map<std::string, std::string> properties =
        Properties({kTargetProperty, kDirectiveProperty}, "a portal");
    if (properties.count(kTargetProperty) == 0 || properties.at(kTargetProperty).empty()) {
      Refuse(std::string("has no property \"") + kTargetProperty +
             "\" (the map the portal leads to, as maps/NAME names it)");
    }
    // PortalSectionLines gives each value a line of its own, so a line break inside one would
    // shift the lines after it.
    for (const auto& [key, text] : properties) OneLine(key, text, "portal.dat");
    const auto directive = properties.find(kDirectiveProperty);
    for (const auto& [key, text] : properties) {
      // The literal is two backslashes, and they are refused anywhere in the value, not just as a
      // whole line. A single backslash passes.
      if (text.find("\\\\") != std::string::npos) {
        Refuse("its property \"" + key + "\" holds \\\\, which ends a section of portal.dat");
      }
    }
    // A missing directive becomes an empty string, the same as one that is present but empty.
    return {cell.row, cell.column, properties.at(kTargetProperty),
            directive == properties.end() ? std::string() : directive->second, name_};
  }

  SignObject Sign() const {
    // A sign is read from the cell next to it, so it stands inside the map.
    const Cell cell = OneCell("a sign", 0, kMapRows - 1, 0, kMapColumns - 1);
    const std::map<std::string, std::string> properties =
        Properties({kSpeechProperty, kTextProperty}, "a sign");
    if (properties.count(kSpeechProperty) == 0 || properties.at(kSpeechProperty).empty()) {
      Refuse(std::string("has no property \"") + kSpeechProperty +
             "\" (the label of its section of speech.dat)");
    }
    OneLine(kSpeechProperty, properties.at(kSpeechProperty), "speech.dat");
    // hasText starts false, which keeps a sign without the text property apart from one whose text
    // is empty; the latter gets one empty line.
    SignObject sign{cell.row, cell.column, properties.at(kSpeechProperty), false, {}, name_};
    if (const auto text = properties.find(kTextProperty); text != properties.end()) {
      sign.hasText = true;
      std::string line;
      // Splits at each line feed and drops carriage returns, so "a\r\nb" gives "a" and "b". A text
      // that ends in a line feed gives a last empty line, which ObjectLayerJson needs to join the
      // same text again.
      for (const char c : text->second) {
        if (c == '\n') {
          sign.lines.push_back(line);
          line.clear();
        } else if (c != '\r') {
          line += c;
        }
      }
      sign.lines.push_back(line);
      for (std::size_t i = 0; i < sign.lines.size(); ++i) {
        // Only a line that is exactly /// is refused; "a///" passes. Carriage returns are already
        // gone, so a line ending of CR LF does not hide one.
        if (sign.lines[i] == "///") {
          Refuse("line " + std::to_string(i + 1) +
                 " of its text is ///, which ends a section of speech.dat");
        }
      }
    }
    return sign;
  }

  EncounterRegion Region() const {
    CheckShape("an encounter region");
    const Box box = Bounds();
    // The rectangle may reach past the map but not fall short of it: x -5 with width 330 ends at
    // 325, beyond 320, and passes. A point has no size and fails here.
    if (box.x > 0 || box.y > 0 || box.x + box.width < kMapWidth ||
        box.y + box.height < kMapHeight) {
      Refuse(
          "covers only part of the map; the game rolls for encounters on every cell of a "
          "map, so a region covers the whole map (x 0, y 0, " +
          std::to_string(kMapWidth) + "x" + std::to_string(kMapHeight) + " pixels)");
    }
    const std::map<std::string, std::string> properties =
        Properties({kSectionProperty}, "an encounter region");
    if (properties.count(kSectionProperty) == 0 || properties.at(kSectionProperty).empty()) {
      Refuse(std::string("has no property \"") + kSectionProperty +
             "\" (the section of rndbattl.dat whose monsters the map has)");
    }
    OneLine(kSectionProperty, properties.at(kSectionProperty), "rndbattl.dat");
    return {properties.at(kSectionProperty), name_};
  }

  // An empty or non-text "type" falls through to "class". An empty result makes ReadInto report
  // that the object has no type.
  std::string Type() const {
    for (const char* key : {"type", "class"}) {
      const auto found = object_.find(key);
      if (found != object_.end() && found->is_string() &&
          !found->get_ref<const std::string&>().empty()) {
        return found->get<std::string>();
      }
    }
    return {};
  }

  // Tiled marks each other shape by a key of its own.
  void CheckShape(const std::string& what) const {
    const std::pair<const char*, const char*> shapes[] = {{"ellipse", "an ellipse"},
                                                          {"polygon", "a polygon"},
                                                          {"polyline", "a polyline"},
                                                          {"text", "a text"},
                                                          {"gid", "a tile"}};
    for (const auto& [key, shape] : shapes) {
      // The presence of the key decides, whatever its value. Points are not in the list, as Bounds
      // handles them.
      if (object_.contains(key)) {
        // The wording depends on the exact text of `what`, so it must stay the same as the string
        // Region passes.
        Refuse(std::string("is ") + shape + "; " + what + " is a rectangle" +
               (what == "an encounter region" ? "" : " of one cell or a point in it"));
      }
    }
  }

  // A point counts as 0x0 whatever size it states. Width and height may be missing and are then 0,
  // but x and y are required.
  Box Bounds() const {
    const bool point = object_.value("point", false);
    return {Coordinate("x"), Coordinate("y"), point ? 0 : Coordinate("width", 0),
            point ? 0 : Coordinate("height", 0)};
  }

  // The cell that holds the object's centre, so that a rectangle drawn a
  // little off the grid still names the cell it covers most.
  Cell OneCell(const std::string& what, int firstRow, int lastRow, int firstColumn,
               int lastColumn) const {
    CheckShape(what);
    const Box box = Bounds();
    if (box.width > kTileSide || box.height > kTileSide) {
      Refuse("covers " + Pixels(box.width) + "x" + Pixels(box.height) +
             " pixels, more than one cell; " + what + " is one cell of 16x16");
    }
    // Rounding down matters left of and above the map: a portal at y -16 with height 16 has its
    // centre at -8, and -0.5 becomes row -1, where a plain cast would give row 0. An x of 35 with
    // width 16 has its centre at 43, which is column 2.
    const double row = std::floor((box.y + box.height / 2) / kTileSide);
    const double column = std::floor((box.x + box.width / 2) / kTileSide);
    // The range is tested on the doubles, so the casts to int below only see small whole numbers.
    if (row < firstRow || row > lastRow || column < firstColumn || column > lastColumn) {
      Refuse("lies at row " + Pixels(row) + ", column " + Pixels(column) + ", off the map; " +
             what + "'s cell is row " + std::to_string(firstRow) + " to " +
             std::to_string(lastRow) + " and column " + std::to_string(firstColumn) + " to " +
             std::to_string(lastColumn) +
             (what == "a portal" ? " (one step past an edge for an exit over it)" : ""));
    }
    return {static_cast<int>(row), static_cast<int>(column)};
  }

  // `otherwise` stands in only for a missing key; a value that is present but not a number, or
  // beyond a million either way, is refused. That limit also keeps the conversion in Pixels within
  // range.
  double Coordinate(const char* key, std::optional<double> otherwise = std::nullopt) const {
    const auto found = object_.find(key);
    if (found == object_.end() && otherwise) return *otherwise;
    if (found == object_.end() || !found->is_number() || !std::isfinite(found->get<double>()) ||
        std::fabs(found->get<double>()) > 1e6) {
      Refuse(std::string("has no valid \"") + key + "\"");
    }
    return found->get<double>();
  }

  // Whole values print without decimals, 24 as "24", and others with six, 24.5 as "24.500000".
  static std::string Pixels(double value) {
    const double whole = std::round(value);
    return whole == value ? std::to_string(static_cast<long long>(whole)) : std::to_string(value);
  }

  // The text properties of the object, each one of `known`.
  std::map<std::string, std::string> Properties(const std::vector<const char*>& known,
                                                const std::string& what) const {
    std::map<std::string, std::string> found;
    const auto properties = object_.find("properties");
    // No list at all is fine here; the callers refuse the object themselves if a property they
    // need is absent.
    if (properties == object_.end()) return found;
    if (!properties->is_array()) Refuse("has properties that are no list");
    for (const Json& property : *properties) {
      const auto name = property.is_object() ? property.find("name") : property.end();
      if (!property.is_object() || name == property.end() || !name->is_string()) {
        Refuse("has a property without a name");
      }
      const std::string& key = name->get_ref<const std::string&>();
      // An unknown name is an error rather than ignored, so a misspelt "Target" is reported
      // instead of being lost.
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        std::string names;
        for (const char* k : known)
          names += (names.empty() ? "\"" : ", \"") + std::string(k) + "\"";
        Refuse("has the property \"" + Quoted(key) + "\", which " + what +
               " does not have (it has " + names + ")");
      }
      const auto value = property.find("value");
      if (value == property.end() || !value->is_string()) {
        Refuse("its property \"" + key + "\" is no text");
      }
      // If a name occurs twice, the last value wins.
      found[key] = value->get<std::string>();
    }
    return found;
  }

  // A text its file keeps on one line.
  void OneLine(const std::string& key, const std::string& text, const char* file) const {
    if (text.find_first_of("\r\n") != std::string::npos) {
      Refuse("its property \"" + key + "\" holds a line break; " + file + " keeps it on one line");
    }
  }

  const Json& object_;
  std::string name_;
  std::string prefix_;
};

}  // namespace

// Ids run on from firstObjectId through portals, signs and regions in that order, so the call uses
// up ObjectCount(objects) ids: from 5, two portals and a sign take 5, 6 and 7.
Json ObjectLayerJson(const MapObjects& objects, int layerId, int firstObjectId) {
  Json list = Json::array();
  int id = firstObjectId;
  auto add = [&](const std::string& name, const char* type, int x, int y, int width, int height,
                 Json properties) {
    list.push_back({{"id", id++},
                    {"name", name},
                    {"type", type},
                    {"x", x},
                    {"y", y},
                    {"width", width},
                    {"height", height},
                    {"rotation", 0},
                    {"visible", true},
                    {"properties", std::move(properties)}});
  };
  for (const PortalObject& portal : objects.portals) {
    // A portal past an edge gets a position off the map, row -1 giving y -16, which OneCell turns
    // back into row -1.
    add("to " + portal.target, kPortalType, portal.column * kTileSide, portal.row * kTileSide,
        kTileSide, kTileSide,
        Json::array({TextProperty(kDirectiveProperty, portal.directive),
                     TextProperty(kTargetProperty, portal.target)}));
  }
  for (const SignObject& sign : objects.signs) {
    // Json::array makes a list even of a single property, and Properties accepts nothing but a
    // list.
    Json properties = Json::array({TextProperty(kSpeechProperty, sign.label)});
    if (sign.hasText) {
      std::string text;
      for (std::size_t i = 0; i < sign.lines.size(); ++i) {
        // The line feed goes between lines, not after the last, the reverse of the splitting in
        // Sign.
        text += (i == 0 ? "" : "\n") + sign.lines[i];
      }
      properties.push_back(TextProperty(kTextProperty, text));
    }
    add(sign.label, kSignType, sign.column * kTileSide, sign.row * kTileSide, kTileSide, kTileSide,
        std::move(properties));
  }
  for (const EncounterRegion& region : objects.regions) {
    // A region stores no position, so it is written as the full map, the smallest rectangle Region
    // accepts.
    add("encounters", kEncountersType, 0, 0, kMapWidth, kMapHeight,
        Json::array({TextProperty(kSectionProperty, region.section)}));
  }
  return {{"id", layerId},
          {"name", kObjectLayerName},
          {"type", "objectgroup"},
          {"draworder", "index"},
          {"x", 0},
          {"y", 0},
          {"opacity", 1},
          {"visible", true},
          {"objects", list}};
}

// The first object that fails ends the reading with ToolError, so a caller never gets part of a
// layer. An empty list gives empty MapObjects.
MapObjects ReadObjectLayer(const Json& layer, const std::string& source) {
  MapObjects objects;
  const auto list = layer.find("objects");
  if (list == layer.end() || !list->is_array()) {
    throw ToolError(source + ": the layer \"" + std::string(kObjectLayerName) +
                    "\" holds no list of objects");
  }
  for (const Json& object : *list) {
    if (!object.is_object()) {
      throw ToolError(source + ": the layer \"" + std::string(kObjectLayerName) +
                      "\" holds a value that is no object");
    }
    ObjectReader(object, source).ReadInto(&objects);
  }
  return objects;
}

// Must count every kind that ObjectLayerJson writes, or the number of ids it uses would no longer
// match.
int ObjectCount(const MapObjects& objects) {
  return static_cast<int>(objects.portals.size() + objects.signs.size() + objects.regions.size());
}

// Each portal takes exactly four lines, with an empty one for an empty directive: row -1, column 5
// and target "cave" give "-1", "5", "cave" and "". The numbers are cells, not pixels.
std::vector<std::string> PortalSectionLines(const MapObjects& objects) {
  std::vector<std::string> lines;
  for (const PortalObject& portal : objects.portals) {
    lines.push_back(std::to_string(portal.row));
    lines.push_back(std::to_string(portal.column));
    lines.push_back(portal.target);
    lines.push_back(portal.directive);
  }
  return lines;
}

}  // namespace velmor::tools
