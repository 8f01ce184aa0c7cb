// The XML preset document, built by AddDocument for BuildXml and SaveXml.
// After the two comments its root element carries the version and the title
// and holds, in this order, "paths", "flags", "listcontrol" and "opacity"
// (attributes only), then "fields", "columns" and "sorthierarchy", which
// hold one element per array entry. The state flags and the saved arrays
// are not written.

#include <new>

#include "contract/ConverterContract.h"
#include "contract/OutputName.h"
#include "platform/Platform.h"
#include "playlistwindow/PlaylistWindowConfig.h"
#include "xml/XmlWriter.h"

namespace {

constexpr char kRootElement[] = "JarvPlayerClientWindowConfig";

// One element "`container`" holding an element "`entry`" with the single
// attribute "index" for every index of `indices`, in order.
void WriteIndices(XmlWriter* writer, const char* container, const char* entry,
                  const PtrArray<ColumnIndex>& indices) {
  writer->BeginElement(container);
  const uint32_t count = indices.count;
  for (uint32_t i = 0; i < count; ++i) {
    writer->BeginElement(entry);
    writer->AddIntAttribute("index", *indices.GetAt(i));
    writer->EndElement();
  }
  writer->EndElement();
}

}  // namespace

void PlaylistWindowConfig::AddDocument(XmlWriter* writer) const {
  BeginDocument(writer, kRootElement);
  writer->AddAttribute("title", title.GetText());

  writer->BeginElement("paths");
  writer->AddAttribute("currentlist", currentlist.GetText());
  writer->AddAttribute("lists", lists.GetText());
  writer->AddAttribute("add", add.GetText());
  writer->AddAttribute("backimages", backimages.GetText());
  writer->EndElement();

  writer->BeginElement("flags");
  writer->AddBoolAttribute("autoload", autoload);
  writer->AddBoolAttribute("autosave", autosave);
  writer->AddBoolAttribute("saveconfigonclose", saveconfigonclose);
  writer->AddBoolAttribute("listfollowsprogress", listfollowsprogress);
  writer->AddBoolAttribute("reversesort", reversesort);
  writer->AddBoolAttribute("autosort", autosort);
  writer->AddBoolAttribute("openwindow", openwindow);
  writer->AddBoolAttribute("alwaysontop", alwaysontop);
  writer->AddBoolAttribute("hidecaption", hidecaption);
  writer->AddBoolAttribute("hidefromtaskbar", hidefromtaskbar);
  writer->AddBoolAttribute("stickyroot", stickyroot);
  writer->EndElement();

  writer->BeginElement("listcontrol");
  writer->AddIntAttribute("fontheight", fontheight);
  writer->AddIntAttribute("fontweight", fontweight);
  writer->AddBoolAttribute("fontitalic", fontitalic);
  writer->AddBoolAttribute("fontunderline", fontunderline);
  writer->AddBoolAttribute("fontstrikeout", fontstrikeout);
  writer->AddAttribute("fontfacename", fontfacename.GetText());
  writer->AddAttribute("backgroundimagename", backgroundimagename.GetText());
  writer->AddIntAttribute("colormode", colormode);
  writer->AddColorAttribute("normalbackcolor", normalbackcolor);
  writer->AddColorAttribute("normaltextcolor", normaltextcolor);
  writer->AddColorAttribute("playingtextcolor", playingtextcolor);
  writer->AddColorAttribute("playingbackcolor", playingbackcolor);
  writer->AddColorAttribute("selectedtextcolor", selectedtextcolor);
  writer->AddColorAttribute("selectedbackcolor", selectedbackcolor);
  writer->AddBoolAttribute("showhgrid", showhgrid);
  writer->AddBoolAttribute("showvgrid", showvgrid);
  writer->AddBoolAttribute("bubblecomplete", bubblecomplete);
  writer->AddBoolAttribute("showbackgroundimage", showbackgroundimage);
  writer->AddCharAttribute("shortcut", shortcut);
  writer->AddColorAttribute("gridcolor", gridcolor);
  writer->AddColorAttribute("sublisttextcolor", sublisttextcolor);
  writer->AddColorAttribute("sublistbackcolor", sublistbackcolor);
  writer->EndElement();

  writer->BeginElement("opacity");
  writer->AddDoubleAttribute("value", static_cast<double>(opacity));
  writer->AddBoolAttribute("inactivonly", inactivonly);
  writer->EndElement();

  writer->BeginElement("fields");
  for (uint32_t i = 0; i < fields.count; ++i) {
    const ColumnDef& column = *fields.GetAt(i);
    writer->BeginElement("field");
    writer->AddAttribute("name", column.name.GetText());
    writer->AddIntAttribute("width", column.width);
    writer->AddIntAttribute("align", column.align);
    writer->EndElement();
  }
  writer->EndElement();

  WriteIndices(writer, "columns", "column", columns);
  WriteIndices(writer, "sorthierarchy", "sort", sorthierarchy);
  writer->EndElement();  // the root
}

bool PlaylistWindowConfig::BuildXml(std::string* document) {
  ApplyOpacityFloor();
  return BuildDocumentBytes([this](XmlWriter* writer) { AddDocument(writer); }, document);
}

bool PlaylistWindowConfig::SaveXml(const char* legacyName, platform::StoreGroup* group,
                                   platform::StoreResult* stored) {
  try {
    // Raised first, so that no failure (a name without ".cfg", a file that
    // cannot be made) leaves the opacity below its floor; the preset keeps
    // the raised value.
    ApplyOpacityFloor();
    String outputName;
    if (!MakeOutputName(legacyName, &outputName)) return false;
    if (!StoreDocument([this](XmlWriter* writer) { AddDocument(writer); }, outputName.GetText(),
                       group, stored)) {
      return false;
    }
    modified = 0;
    return true;
  } catch (const std::bad_alloc&) {
    platform::RecordError(platform::OutOfMemoryError());
    return false;
  } catch (...) {
    return false;
  }
}
