target_sources(Halvane
    PRIVATE
        link/BrokenPipeGuard.cpp
        link/InterPluginClientConnection.cpp
        link/InterPluginConnection.cpp
        link/InterPluginConnectionServer.cpp
        link/InterPluginManager.cpp
        link/LinkMessages.cpp)
