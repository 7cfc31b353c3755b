// The unit the test programs' precompiled header is built from (cmake/TestBuild.cmake);
// it has no code of its own.
