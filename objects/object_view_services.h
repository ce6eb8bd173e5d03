#pragma once
// What the views and procedures common to every object ask of subsystems
// above the object model: the label view (the table subsystem), a model
// built from a text (the model subsystem), the bars of label views and of
// displayed copies, and a window for an object (the window system). Each
// installs its part at start-up; until then the defaults serve: no label
// view and no model are made, and no window takes an object, as in a run
// without windows.

namespace tamrix {

class ButtonBarBinding;
class nobject;
class viewObject;
class vstring;

class ObjectViewServices {
 public:
  virtual ~ObjectViewServices() = default;

  // A new label view of the object, showing and editing its labels; null
  // when none can be made.
  virtual viewObject* makeLabelView(nobject& owner);
  // The bar of label views and of displayed copies of views; null for none.
  virtual ButtonBarBinding* labelBar();
  virtual ButtonBarBinding* displayedCopyBar();
  // A new unnamed model built from a link line (":" and an object's name)
  // or, when the line is empty, from the lines of a specification text
  // object; null when none can be made. The default asks the maker the
  // model subsystem installs.
  virtual nobject* makeModelFromText(const vstring& linkLine, const nobject* specificationText);
  // Shows the object in a new window, which takes it over; false when no
  // window can show it.
  virtual bool showInNewWindow(nobject& object);
  // Shows a view of the object in the object's own window (null: the
  // object's last view, built again), which takes the view over; false
  // when no window can show it.
  virtual bool showInObjectWindow(nobject& object, viewObject* view);
};

ObjectViewServices& objectViewServices();

// The model subsystem's maker of models from a link line or a text, which
// every services object reaches through makeModelFromText; returns the one
// it replaces.
using ModelFromTextMaker = nobject* (*)(const vstring& linkLine, const nobject* specificationText);
ModelFromTextMaker installModelFromTextMaker(ModelFromTextMaker maker);
// Installs `services` (null: the defaults) and returns the ones it replaces.
ObjectViewServices* installObjectViewServices(ObjectViewServices* services);

}  // namespace tamrix
