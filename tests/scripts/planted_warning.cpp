// Compiled with the project's flags by planted_build_test.sh (Warnings.PlantedWarning):
// as it is it compiles clean, with TALVIN_PLANT_WARNING it holds a variable that is
// never used, which gcc and clang both warn of under -Wall.
int PlantedWarning() {
#ifdef TALVIN_PLANT_WARNING
  int unused = 1;
#endif
  return 0;
}
