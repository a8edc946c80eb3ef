<?xml version="1.0" encoding="utf-8"?>
<!-- The race "race1": eight checkpoints anticlockwise round the island,
     from the bay's mouth eastwards. "Passing" is the side of the line on
     which boats go by the buoy; the last gate has no buoy. Crates float
     on the racing line between the gates: three nitros, two items, and one
     item that stands on the top of the rock in the offing of the bay, on
     the way from the start grid to the first gate. -->
<GameScene Name="Island.race1" Scene="Island.race1.xml">
  <CheckPoints>
    <CheckPoint Index="1" Passing="right"><Pos X="1040" Y="250"/><Dir X="1" Y="0"/></CheckPoint>
    <CheckPoint Index="2" Passing="left"><Pos X="1500" Y="420"/><Dir X="0.7071" Y="0.7071"/></CheckPoint>
    <CheckPoint Index="3" Passing="left"><Pos X="1740" Y="1024"/><Dir X="0" Y="1"/></CheckPoint>
    <CheckPoint Index="4" Passing="left"><Pos X="1450" Y="1720"/><Dir X="-0.7071" Y="0.7071"/></CheckPoint>
    <CheckPoint Index="5" Passing="right"><Pos X="1024" Y="1640"/><Dir X="-1" Y="0"/></CheckPoint>
    <CheckPoint Index="6" Passing="left"><Pos X="520" Y="1600"/><Dir X="-0.7071" Y="-0.7071"/></CheckPoint>
    <CheckPoint Index="7" Passing="left"><Pos X="330" Y="1024"/><Dir X="0" Y="-1"/></CheckPoint>
    <CheckPoint Index="8" Passing="left" Visible="false"><Pos X="600" Y="420"/><Dir X="0.7071" Y="-0.7071"/></CheckPoint>
  </CheckPoints>
  <PickUpSpots>
    <PickUpSpot X="1200" Y="310" Z="20" Nitro="true"/>
    <PickUpSpot X="1595" Y="1372" Z="20" Nitro="true"/>
    <PickUpSpot X="465" Y="722" Z="20" Nitro="true"/>
    <PickUpSpot X="1620" Y="722" Z="20"/>
    <PickUpSpot X="772" Y="1620" Z="20" Nitro="false"/>
    <PickUpSpot X="1130" Y="440" Z="21.3" Static="true"/>
  </PickUpSpots>
</GameScene>
