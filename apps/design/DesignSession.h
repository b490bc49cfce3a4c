// One designer's work on one form: the form being designed (its components
// in the designing state), the selection, an undo stack of form files, and
// the commands the browser designer sends. Every command either changes
// the form as asked or, when a property or the file refuses, changes
// nothing and reports why.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DialogHost.h"
#include "ide/PropertyEditors.h"
#include "tapkit.h"

namespace tapkit::design {

class TDesignSession {
 public:
  // Starts from FileName when it exists (an empty form otherwise); Save
  // writes there.
  explicit TDesignSession(std::string FileName);
  ~TDesignSession();

  // Runs one command ({"op": "add" | "select" | "move" | "resize" | "set" |
  // "delete" | "undo" | "save" | "values" | "edit" | "dialog", ...}) and
  // returns the designer's state. "values" lists a property's drop-down,
  // "edit" opens its editor's dialog, "dialog" passes that dialog its
  // events ({"events": [...]}); while it is open, other commands wait.
  nlohmann::json Execute(const nlohmann::json& Command);
  // What the designer shows: the form's picture (a PNG data URL), the
  // selection, the inspector's rows, the last error and status.
  nlohmann::json State();

  TIWAppForm& Form() { return *FForm; }
  const std::string& Selected() const { return FSelected; }

  // The palette: the registered classes in order, each with its bitmap as
  // a PNG data URL.
  static nlohmann::json Palette();

 private:
  void Add(const std::string& ClassName, int X, int Y);
  void Select(int X, int Y);
  void SetBoundsOf(const std::string& Name, const nlohmann::json& Command);
  void Set(const std::string& Name, const std::string& Path, const std::string& Text);
  void Delete(const std::string& Name);
  void Undo();
  void Save();
  void Values(const std::string& Name, const std::string& Path);
  void OpenDialog(const std::string& Name, const std::string& Path);
  void DialogEvents(const nlohmann::json& Events);

  TPersistent& Target(const std::string& Name);
  TIWBaseControl* Control(const std::string& Name);
  std::string NewName(const TClass& C) const;
  void Reload(const std::string& Json);

  std::string FFileName;
  std::unique_ptr<TIWAppForm> FForm;
  std::string FSelected;  // a component's name; empty: the form itself
  std::vector<std::string> FUndo;
  std::string FError;
  std::string FStatus;
  nlohmann::json FValues;  // the drop-down asked for, sent once
  // The editor whose dialog is open, and the dialog's run; the run goes
  // first, then the editor, then the form they point into.
  std::unique_ptr<TPropertyEditor> FEditor;
  std::string FEditing;  // "Name.Path"
  std::string FEditingValue;
  std::unique_ptr<TModalEdit> FDialog;
};

// Writes Text to FileName so that a crash leaves either the old file or
// the new one, never a part: a temporary file beside it, flushed to disk,
// then renamed over it. Raises Exception when that fails.
void WriteFileAtomically(const std::string& FileName, const std::string& Text);

}  // namespace tapkit::design
