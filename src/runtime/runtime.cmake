# The shared runtime every program and module links.
add_library(modista_runtime STATIC
  Database.cpp Money.cpp NumberFormat.cpp Prompter.cpp MessageCatalogue.cpp PublicUnit.cpp GridLayout.cpp CellOverlay.cpp
  FormInfo.cpp Password.cpp ProcedureRegistry.cpp ModuleCatalog.cpp CoreModule.cpp
  LocalStore.cpp Backup.cpp PubClass.cpp SqliteExact.cpp LoginGuard.cpp)
target_include_directories(modista_runtime PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(modista_runtime PUBLIC modista_config modista_guard Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql
  PRIVATE PkgConfig::SODIUM PkgConfig::SQLITE3)
