/*
 * Default behaviour of components: select goes through call to the program's function and returns
 * its result, or the code unchanged when no function is set.
 */
#include "platform/ui/component.h"

#include "platform/ui/hot_key.h"

namespace ui {

Component::Component(Region region, Units units)
    : region_(region), units_(units), stored_region_(region), colours_(colour_table()) {}

EventCode Component::event(const Event& event) {
  // The stored region starts equal to the region, so this changes nothing until one is stored.
  if (event.type == event_new_region) region_ = stored_region_;
  return event.type;
}

EventCode Component::call(const Event& event, EventCode code) {
  return function ? function(*this, event, code) : code;
}

EventCode Component::select(const Event& event) { return call(event, event_select); }

bool Component::has_hot_key(char c) const { return hot_key() != 0 && fold_hot_key(c) == hot_key(); }

}  // namespace ui
