// The resource lookup: the files built into the program and the resources
// their script gives.
#include "platform/user/resource.h"

#include "platform/report.h"

namespace {

struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};
#include "embedded_resources.inc"

constexpr const char* ModuleScript = "tempora.rc";
std::string moduleError;

}  // namespace

bool ReadEmbeddedFile(const std::string& name, std::string& contents) {
  // The table ends with an entry whose name is null.
  for (const EmbeddedFile* f = embeddedFiles; f->name; ++f)
    if (name == f->name) {
      // The length is given explicitly, so files with zero bytes in them are copied whole.
      contents.assign(reinterpret_cast<const char*>(f->bytes), f->size);
      return true;
    }
  return false;
}

const ResourceSet& ModuleResources() {
  // The script is parsed on the first call only; later calls get the same set, so pointers found
  // in it stay valid until the program ends.
  static const ResourceSet resources = [] {
    ResourceSet set;
    std::string script;
    if (!ReadEmbeddedFile(ModuleScript, script)) {
      moduleError = std::string(ModuleScript) + " is not built into the program";
    } else {
      moduleError = ParseResourceScript(script, ModuleScript, ReadEmbeddedFile, set);
    }
    if (!moduleError.empty()) {
      ReportFailure("resources", "%s", moduleError.c_str());
      // The parser may have added resources before it met the fault; they are dropped so that
      // callers see all or nothing.
      set = ResourceSet{};
    }
    return set;
  }();
  return resources;
}

const std::string& ModuleResourceError() {
  // Forces the load, since moduleError is filled in only by it.
  ModuleResources();
  return moduleError;
}

const DialogTemplate* FindDialogResource(const std::string& name) {
  return ModuleResources().FindDialog(name);
}

const IconImage* FindIconResource(const std::string& name) {
  // The program's own icon wins, so a script can replace a system icon by using its name.
  if (const IconImage* icon = ModuleResources().FindIcon(name)) return icon;
  return FindSystemIcon(name);
}
