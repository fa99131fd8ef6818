/*
 * Tracks connection ids in two ordered sets; ids only rise, so the first unauthenticated one is
 * the oldest, and authenticating an id already evicted or removed changes nothing.
 */
#include "htmlview/view_connections.h"

ViewConnections::Admission ViewConnections::Admit() {
  Admission admission;
  if (size() >= capacity_) {
    if (unauthenticated_.empty()) return admission;
    admission.evicted = *unauthenticated_.begin();
    unauthenticated_.erase(unauthenticated_.begin());
  }
  admission.id = next_id_++;
  unauthenticated_.insert(admission.id);
  return admission;
}

void ViewConnections::Authenticate(uint64_t id) {
  if (unauthenticated_.erase(id)) authenticated_.insert(id);
}

void ViewConnections::Remove(uint64_t id) {
  unauthenticated_.erase(id);
  authenticated_.erase(id);
}
