// A component module that loads but registers no component.
extern "C" __attribute__((visibility("default"))) int
ZYNTestEmptyModuleMarker() {
  return 1;
}
