// One designer's work on one form: the form being designed (its components
// in the designing state), the selection, a bounded undo stack of form
// files, the file on disk as it was last read or written, and the commands
// the browser designer sends. Every command either changes the form as
// asked or, when a property, the designer's limits or the file refuse,
// changes nothing and reports why.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DialogHost.h"
#include "FormFile.h"
#include "ide/PropertyEditors.h"
#include "tapkit.h"

namespace tapkit::design {

class TDesignSession {
 public:
  // The undo stack keeps at most this many steps and, beyond its newest
  // step, this many bytes of form files; older steps go first.
  static constexpr size_t MaxUndoSteps = 100;
  static constexpr size_t MaxUndoBytes = 32 * 1024 * 1024;

  // Starts from FileName when it exists; a file that is not there yet is a
  // new form (with a page style), saved there. A file that cannot be read
  // or drawn leaves an empty form and LoadError saying why; Save then asks
  // before replacing the file.
  explicit TDesignSession(std::string FileName);
  ~TDesignSession();

  // Runs one command and returns the designer's state:
  //   {"op": "add", "class", "x", "y", "into"?}    drop a palette class at a
  //        form point, into the container named (the selected control) or,
  //        when that holds no controls (the status says so), the one under it
  //   {"op": "select", "name"} or {"op": "select", "x", "y"}
  //   {"op": "move", "name", "left", "top"}          form coordinates
  //   {"op": "resize", "name", "width", "height"}
  //   {"op": "set", "name", "path", "value"}         a property from text
  //   {"op": "rename", "name", "value"}
  //   {"op": "item", "name", "path", "action": "add" | "delete" | "up" |
  //        "down", "index"}                          a collection's items
  //   {"op": "delete", "name"}, {"op": "undo"}
  //   {"op": "save", "force"?}   refused when the file changed on disk
  //        since it was read or written here, unless forced
  //   {"op": "load"}             the file's version from disk (undoable)
  //   {"op": "values", "name", "path"}   a property's drop-down, sent once
  //   {"op": "edit", "name", "path"}     opens its editor's dialog
  //   {"op": "dialog", "events": [...]}  that dialog's events; while it is
  //        open, other commands wait
  //   {"op": "state"}
  nlohmann::json Execute(const nlohmann::json& Command);
  // What the designer shows: the form's picture (a PNG data URL), the
  // selection, the inspector's rows, the outline, the last error, status
  // and warnings, whether the form differs from the file.
  nlohmann::json State();

  TIWAppForm& Form() { return *FForm; }
  const std::string& Selected() const { return FSelected; }
  const std::string& LoadError() const { return FLoadError; }
  size_t UndoSteps() const { return FUndo.size(); }

  // The palette: the registered classes in order, each with its bitmap as
  // a PNG data URL.
  static nlohmann::json Palette();

 private:
  void Add(const std::string& ClassName, int X, int Y, const std::string& Into);
  void AddPageStyle();
  void Select(int X, int Y);
  void SetBoundsOf(const std::string& Name, const nlohmann::json& Command);
  void Set(const std::string& Name, const std::string& Path, const std::string& Text);
  void Rename(const std::string& Name, const std::string& NewName);
  void Item(const std::string& Name, const std::string& Path, const std::string& Action, int Index);
  void Delete(const std::string& Name);
  void Undo();
  void Save(bool Force);
  void Load();
  void Values(const std::string& Name, const std::string& Path);
  void OpenDialog(const std::string& Name, const std::string& Path);
  void DialogEvents(const nlohmann::json& Events);

  TPersistent& Target(const std::string& Name);
  TIWBaseControl* Control(const std::string& Name);
  std::string NewName(const TClass& C) const;
  void Reload(const std::string& Json);
  void PushUndo(std::string Json);
  nlohmann::json Warnings() const;

  std::string FFileName;
  std::unique_ptr<TIWAppForm> FForm;
  std::string FSelected;  // a component's name; empty: the form itself
  std::deque<std::string> FUndo;
  size_t FUndoBytes = 0;
  // The file as last read or written here, the form as it was then, and
  // why the file could not be opened.
  TFileText FDisk;
  std::string FSaved;
  std::string FLoadError;
  bool FConflict = false;  // the last Save found the file changed on disk
  std::string FError;
  std::string FStatus;
  std::string FExpand;     // an item just added, for the inspector to open
  nlohmann::json FValues;  // the drop-down asked for, sent once
  // The editor whose dialog is open, and the dialog's run; the run goes
  // first, then the editor, then the form they point into.
  std::unique_ptr<TPropertyEditor> FEditor;
  std::string FEditing;  // "Name.Path"
  std::string FEditingValue;
  std::unique_ptr<TModalEdit> FDialog;
};

}  // namespace tapkit::design
