#include "tools/tiled/tiled_objects.h"

#include <cmath>
#include <optional>
#include <utility>

#include "game/shell/game_state.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/quoted_text.h"

namespace velmor::tools {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kTargetProperty = "target";
constexpr const char* kDirectiveProperty = "directive";

// A portal may stand one step past each edge, as an exit over it.
constexpr int kFirstPortalRow = -1;
constexpr int kLastPortalRow = kMapRows;
constexpr int kFirstPortalColumn = -1;
constexpr int kLastPortalColumn = kMapColumns;

Json TextProperty(const char* name, const std::string& value) {
  return {{"name", name}, {"type", "string"}, {"value", value}};
}

class ObjectReader {
 public:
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

  PortalObject Portal() const {
    const std::string type = Type();
    if (type.empty()) {
      Refuse("has no type; the layer \"" + std::string(kObjectLayerName) +
             "\" holds portals, so give it the type \"" + kPortalType +
             "\" (Tiled: the object's Class or Type)");
    }
    if (type != kPortalType) {
      Refuse("is of the type \"" + Quoted(type) + "\"; the layer \"" + kObjectLayerName +
             "\" holds portals, of the type \"" + kPortalType + "\"");
    }
    // Tiled marks each other shape by a key of its own.
    const std::pair<const char*, const char*> shapes[] = {{"ellipse", "an ellipse"},
                                                          {"polygon", "a polygon"},
                                                          {"polyline", "a polyline"},
                                                          {"text", "a text"},
                                                          {"gid", "a tile"}};
    for (const auto& [key, shape] : shapes) {
      if (object_.contains(key)) {
        Refuse(std::string("is ") + shape + "; a portal is a rectangle of one cell or a point in it");
      }
    }
    PortalObject portal;
    portal.name = name_;
    const double x = Coordinate("x");
    const double y = Coordinate("y");
    const bool point = object_.value("point", false);
    const double width = point ? 0 : Coordinate("width", 0);
    const double height = point ? 0 : Coordinate("height", 0);
    if (width > kTileSide || height > kTileSide) {
      Refuse("covers " + Pixels(width) + "x" + Pixels(height) +
             " pixels, more than one cell; a portal is one cell of 16x16");
    }
    // The cell that holds the object's centre, so that a rectangle drawn a
    // little off the grid still names the cell it covers most.
    const double row = std::floor((y + height / 2) / kTileSide);
    const double column = std::floor((x + width / 2) / kTileSide);
    if (row < kFirstPortalRow || row > kLastPortalRow || column < kFirstPortalColumn ||
        column > kLastPortalColumn) {
      Refuse("lies at row " + Pixels(row) + ", column " + Pixels(column) +
             ", off the map; a portal's cell is row -1 to 12 and column -1 to 20 (one step past "
             "an edge for an exit over it)");
    }
    portal.row = static_cast<int>(row);
    portal.column = static_cast<int>(column);
    ReadProperties(&portal);
    return portal;
  }

 private:
  [[noreturn]] void Refuse(const std::string& why) const { throw ToolError(prefix_ + why); }

  std::string Type() const {
    for (const char* key : {"type", "class"}) {
      const auto found = object_.find(key);
      if (found != object_.end() && found->is_string() && !found->get_ref<const std::string&>().empty()) {
        return found->get<std::string>();
      }
    }
    return {};
  }

  double Coordinate(const char* key, std::optional<double> otherwise = std::nullopt) const {
    const auto found = object_.find(key);
    if (found == object_.end() && otherwise) return *otherwise;
    if (found == object_.end() || !found->is_number() || !std::isfinite(found->get<double>()) ||
        std::fabs(found->get<double>()) > 1e6) {
      Refuse(std::string("has no valid \"") + key + "\"");
    }
    return found->get<double>();
  }

  static std::string Pixels(double value) {
    const double whole = std::round(value);
    return whole == value ? std::to_string(static_cast<long long>(whole)) : std::to_string(value);
  }

  void ReadProperties(PortalObject* portal) const {
    bool hasTarget = false;
    const auto properties = object_.find("properties");
    if (properties != object_.end()) {
      if (!properties->is_array()) Refuse("has properties that are no list");
      for (const Json& property : *properties) {
        const auto name = property.is_object() ? property.find("name") : property.end();
        if (!property.is_object() || name == property.end() || !name->is_string()) {
          Refuse("has a property without a name");
        }
        const std::string& key = name->get_ref<const std::string&>();
        if (key == kTargetProperty) {
          portal->target = TextValue(property, key);
          hasTarget = true;
        } else if (key == kDirectiveProperty) {
          portal->directive = TextValue(property, key);
        } else {
          Refuse("has the property \"" + Quoted(key) + "\", which a portal does not have (it has \"" +
                 kTargetProperty + "\" and \"" + kDirectiveProperty + "\")");
        }
      }
    }
    if (!hasTarget || portal->target.empty()) {
      Refuse(std::string("has no property \"") + kTargetProperty +
             "\" (the map the portal leads to, as maps/NAME names it)");
    }
  }

  // A text that portal.dat can hold as one line of its section.
  std::string TextValue(const Json& property, const std::string& key) const {
    const auto value = property.find("value");
    if (value == property.end() || !value->is_string()) {
      Refuse("its property \"" + key + "\" is no text");
    }
    const std::string& text = value->get_ref<const std::string&>();
    if (text.find_first_of("\r\n") != std::string::npos) {
      Refuse("its property \"" + key + "\" holds a line break; portal.dat keeps it on one line");
    }
    if (text.find("\\\\") != std::string::npos) {
      Refuse("its property \"" + key + "\" holds \\\\, which ends a section of portal.dat");
    }
    return text;
  }

  const Json& object_;
  std::string name_;
  std::string prefix_;
};

}  // namespace

Json ObjectLayerJson(const MapObjects& objects, int layerId, int firstObjectId) {
  Json list = Json::array();
  int id = firstObjectId;
  for (const PortalObject& portal : objects.portals) {
    list.push_back({{"id", id++},
                    {"name", "to " + portal.target},
                    {"type", kPortalType},
                    {"x", portal.column * kTileSide},
                    {"y", portal.row * kTileSide},
                    {"width", kTileSide},
                    {"height", kTileSide},
                    {"rotation", 0},
                    {"visible", true},
                    {"properties", Json::array({TextProperty(kDirectiveProperty, portal.directive),
                                                TextProperty(kTargetProperty, portal.target)})}});
  }
  return {{"id", layerId},         {"name", kObjectLayerName}, {"type", "objectgroup"},
          {"draworder", "index"},  {"x", 0},                  {"y", 0},
          {"opacity", 1},          {"visible", true},          {"objects", list}};
}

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
    objects.portals.push_back(ObjectReader(object, source).Portal());
  }
  return objects;
}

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
