target_sources(Halvane
    PRIVATE
        ui/OverlayLogo.cpp
        ui/RightClickMenuTextButton.cpp
        ui/Slider_reverse.cpp
        ui/vQLookAndFeel.cpp
        ui/vQLookAndFeelButtons.cpp
        ui/vQLookAndFeelSliders.cpp)
