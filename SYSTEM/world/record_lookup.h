// Lookups in the fixed record tables: a record by its number, null outside the
// table, and a field of such a record with the accessor's value for none.
#pragma once
#include <cstddef>

namespace record_lookup {

template <typename Record, size_t N>
Record* At(Record (&table)[N], int n) {
  return n >= 0 && static_cast<size_t>(n) < N ? &table[n] : nullptr;
}

template <typename Record, typename T>
T FieldOr(const Record* r, T Record::*field, T none) {
  return r ? r->*field : none;
}

}  // namespace record_lookup
