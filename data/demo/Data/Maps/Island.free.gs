<?xml version="1.0" encoding="utf-8"?>
<!-- The free ride on "Island" adds nothing to the map's layer. -->
<GameScene Name="Island.free"/>
