// The script class StringList: each object keeps an engine string list in its private DATA
// field, registered as an engine resource so that lists a script never destroys are freed
// when the engine is cleaned up.
#include "script/engine/Libraries.h"

namespace script {

namespace {

// The address of this function also serves as the mark of a list: every check below passes it to
// IsValidResource with the pointer, so it must stay the one given to AddResource.
void FreeList(void*, void* data) { delete static_cast<StringList*>(data); }

// The DATA field of the object SELF refers to, nil when the object has none.
TIfVariant* DataField(TIfPasScript& e, TIfVariant* obj, TTypeRec* cls) {
  TIfVariant* field = nullptr;
  if (!e.GetClassVariable(obj, cls, "DATA", true, field)) return nullptr;
  return GetVarLink(field);
}

// Runs every method of the class, told apart by proc->Name. Parameter 0 is the object itself, so
// the script's own arguments start at 1. Returns 0 on success, otherwise an engine error code.
uint16_t StringListProc(void* sender, void*, TProcedure* proc, TIfList* params, TIfVariant* res) {
  auto& e = *static_cast<TIfPasScript*>(sender);
  TIfVariant* data = DataField(e, VM_Get2(params, 0), proc->ClassType);
  if (!data) return ENotSupportedCommand;
  const std::string& name = proc->Name;
  // Handled before the liveness check below, because DATA holds no list until this branch has
  // stored one.
  if (name == "!CREATE") {
    auto* list = new StringList();
    e.AddResource(FreeList, list);
    data->Link = list;
    return 0;
  }
  auto* list = static_cast<StringList*>(data->Link);
  // The link alone proves nothing, since the engine may already have freed the list; it is
  // followed only while still registered.
  if (!list || !e.IsValidResource(FreeList, list)) return EClassNotCreated;
  auto index = [&](uint32_t i) { return GetInteger(VM_Get2(params, i)); };
  if (name == "!DESTROY") {
    // Taken off the register before the delete, or the engine's cleanup would free the same list
    // again. The cleared link then makes a later call return EClassNotCreated.
    e.RemoveResource(list);
    delete list;
    data->Link = nullptr;
  } else if (name == "!CLEAR") {
    list->Clear();
  } else if (name == "!GETITEM") {
    const int32_t i = index(1);
    // A negative index reads as an empty string. Without the test the cast would turn -1 into
    // 4294967295.
    SetString(res, i < 0 ? std::string() : list->GetItem(static_cast<uint32_t>(i)));
  } else if (name == "!SETITEM") {
    const int32_t i = index(1);
    if (i >= 0) list->SetItem(static_cast<uint32_t>(i), GetString(VM_Get2(params, 2)));
  } else if (name == "!COUNT") {
    SetInteger(res, static_cast<int32_t>(list->Count()));
  } else if (name == "!ADD") {
    // The count before the addition is the result: 0 for the first item, 2 for the third.
    SetInteger(res, static_cast<int32_t>(list->Count()));
    list->Add(GetString(VM_Get2(params, 1)));
  } else if (name == "!DELETE") {
    const int32_t i = index(1);
    if (i >= 0) list->Delete(static_cast<uint32_t>(i));
  } else {
    return EUnknownIdentifier;
  }
  return 0;
}

}  // namespace

// The names declared here and those compared in StringListProc must change together; the handler
// sees them in upper case with a leading "!", and looks up the data field as "DATA".
void RegisterStringList(TIfPasScript& e) {
  e.AddClass("StringList",
             "class(TObject) private data: ResourcePointer;public constructor Create; destructor Destroy; override; "
             "procedure Clear;function GetItem(I: Integer): string;procedure SetItem(I: Integer; S: string);"
             "function Count: Integer; function Add(s: string): Integer;procedure Delete(I: Integer);end;",
             StringListProc);
}

// Turns the name comparisons into a number that RunListMethod can switch on. The callback test
// keeps out a method of the same name from another class. Create and Destroy give kListNone, so
// they are left to StringListProc.
TListMethod ListMethodOf(const TProcedure* proc) {
  if (!proc || proc->Mode != 1 || proc->Callback != StringListProc) return kListNone;
  const std::string& name = proc->Name;
  if (name == "!CLEAR") return kListClear;
  if (name == "!GETITEM") return kListGetItem;
  if (name == "!SETITEM") return kListSetItem;
  if (name == "!COUNT") return kListCount;
  if (name == "!ADD") return kListAdd;
  if (name == "!DELETE") return kListDelete;
  return kListNone;
}

// Unlike DataField, returns the field as found, without following its link.
TIfVariant* StringListDataEntry(TIfPasScript& e, TIfVariant* self, TTypeRec* cls) {
  TIfVariant* field = nullptr;
  if (!e.GetClassVariable(self, cls, "DATA", true, field)) return nullptr;
  return field;
}

// Does the work of StringListProc for an already resolved method. Here args[0] is the first script
// argument, not the object, and data must not be null. With takeTexts set, string arguments may be
// emptied by the call.
uint16_t RunListMethod(TIfPasScript& e, TListMethod m, TIfVariant* data, TIfVariant* const* args, TIfVariant* res,
                       bool takeTexts) {
  auto* list = static_cast<StringList*>(data->Link);
  if (!list || !e.IsValidResource(FreeList, list)) return EClassNotCreated;
  // A value parameter's text: the handler copies it (GetString); a kept value made fresh after
  // the call gives it up instead.
  const auto text = [takeTexts](TIfVariant* v) -> std::string {
    v = GetVarLink(v);
    if (takeTexts && v && v->VType && v->VType->Kind == CSV_String) return std::move(v->Str);
    return GetString(v);
  };
  switch (m) {
    case kListClear:
      list->Clear();
      return 0;
    case kListGetItem: {
      const int32_t i = GetInteger(args[0]);
      // Writes straight into the result's own string, which can reuse its storage. A result that
      // is not a string is left alone, and a negative index or missing item gives an empty text.
      TIfVariant* r = GetVarLink(res);
      if (r && r->VType && r->VType->Kind == CSV_String) {
        const std::string* item = i < 0 ? nullptr : list->ItemAt(static_cast<uint32_t>(i));
        if (item)
          r->Str.assign(*item);
        else
          r->Str.clear();
      }
      return 0;
    }
    case kListSetItem: {
      const int32_t i = GetInteger(args[0]);
      // The text is taken only once the index is accepted, so a negative index leaves the argument
      // whole.
      if (i >= 0) list->SetItem(static_cast<uint32_t>(i), text(args[1]));
      return 0;
    }
    case kListCount:
      SetInteger(res, static_cast<int32_t>(list->Count()));
      return 0;
    case kListAdd:
      SetInteger(res, static_cast<int32_t>(list->Count()));
      list->Add(text(args[0]));
      return 0;
    case kListDelete: {
      const int32_t i = GetInteger(args[0]);
      if (i >= 0) list->Delete(static_cast<uint32_t>(i));
      return 0;
    }
    case kListNone:
      break;
  }
  return EUnknownIdentifier;
}

// For callers that already hold the DATA entry: null when there is no entry, no link or no
// registered list.
StringList* LiveStringList(TIfPasScript& e, TIfVariant* data) {
  auto* list = data ? static_cast<StringList*>(data->Link) : nullptr;
  return list && e.IsValidResource(FreeList, list) ? list : nullptr;
}

StringList* GetStringList(TIfPasScript& e, TIfVariant* obj) {
  obj = GetVarLink(obj);
  if (!obj || !obj->VType || obj->VType->Kind != CSV_Class) return nullptr;
  // The freed flag is tested before the fields are looked up, and the lookup uses the instance's
  // own class, not the variable's type.
  auto* inst = static_cast<TCreatedClass*>(obj->Link);
  TIfVariant* data = inst && !inst->Freed ? DataField(e, obj, inst->ClassType) : nullptr;
  auto* list = data ? static_cast<StringList*>(data->Link) : nullptr;
  return list && e.IsValidResource(FreeList, list) ? list : nullptr;
}

}  // namespace script
